/* Writes a log file, reads it back line by line and by records, compresses it
 * with zlib in memory and through a gzip file, and checks the round trips:
 * the file and compression routines of an ordinary C program. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

static int write_log(const char *path, int lines) {
  FILE *f = fopen(path, "w");
  if (!f) return -1;
  for (int i = 0; i < lines; ++i)
    fprintf(f, "%05d level=%s value=%.3f text=%s\n", i, i % 3 ? "info" : "warn", i * 0.37,
            "the quick brown fox jumps over the lazy dog");
  return fclose(f);
}

static char *read_all(const char *path, long *size) {
  FILE *f = fopen(path, "rb");
  if (!f) return NULL;
  fseek(f, 0, SEEK_END);
  *size = ftell(f);
  rewind(f);
  char *data = malloc((size_t)*size + 1);
  if (data && fread(data, 1, (size_t)*size, f) != (size_t)*size) {
    free(data);
    data = NULL;
  }
  if (data) data[*size] = '\0';
  fclose(f);
  return data;
}

static int count_warnings(const char *path) {
  FILE *f = fopen(path, "r");
  if (!f) return -1;
  char line[256], level[16];
  int number, warnings = 0;
  double value;
  while (fgets(line, sizeof line, f)) {
    if (sscanf(line, "%d level=%15s value=%lf", &number, level, &value) == 3 &&
        strncmp(level, "warn", 4) == 0)
      ++warnings;
  }
  fclose(f);
  return warnings;
}

static int deflate_buffer(const unsigned char *in, size_t size, unsigned char **out, size_t *out_size) {
  z_stream z;
  memset(&z, 0, sizeof z);
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return -1;
  size_t bound = deflateBound(&z, size);
  *out = malloc(bound);
  if (!*out) return -1;
  z.next_in = (unsigned char *)in;
  z.avail_in = (uInt)size;
  z.next_out = *out;
  z.avail_out = (uInt)bound;
  int status = deflate(&z, Z_FINISH);
  *out_size = z.total_out;
  deflateEnd(&z);
  return status == Z_STREAM_END ? 0 : -1;
}

static int inflate_buffer(const unsigned char *in, size_t size, unsigned char *out, size_t out_size) {
  z_stream z;
  memset(&z, 0, sizeof z);
  if (inflateInit2(&z, -15) != Z_OK) return -1;
  z.next_in = (unsigned char *)in;
  z.avail_in = (uInt)size;
  z.next_out = out;
  z.avail_out = (uInt)out_size;
  int status = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  return status == Z_STREAM_END ? (int)z.total_out : -1;
}

int main(int argc, char **argv) {
  const char *path = argc > 1 ? argv[1] : "fileio-log.txt";
  char gz_path[260];
  snprintf(gz_path, sizeof gz_path, "%s.gz", path);
  if (write_log(path, 500) != 0) {
    perror(path);
    return 1;
  }
  long size = 0;
  char *text = read_all(path, &size);
  if (!text) return 1;
  printf("%s: %ld bytes, %d warnings, crc32 %08lx, adler32 %08lx\n", path, size, count_warnings(path),
         crc32(0L, (const Bytef *)text, (uInt)size), adler32(1L, (const Bytef *)text, (uInt)size));
  unsigned char *packed = NULL;
  size_t packed_size = 0;
  if (deflate_buffer((const unsigned char *)text, (size_t)size, &packed, &packed_size) != 0) return 1;
  unsigned char *unpacked = malloc((size_t)size);
  int restored = unpacked ? inflate_buffer(packed, packed_size, unpacked, (size_t)size) : -1;
  printf("raw deflate %zu bytes, restored %d bytes, %s\n", packed_size, restored,
         restored == size && memcmp(unpacked, text, (size_t)size) == 0 ? "same" : "DIFFERENT");
  uLongf simple_size = compressBound((uLong)size);
  Bytef *simple = malloc(simple_size);
  if (simple && compress2(simple, &simple_size, (const Bytef *)text, (uLong)size, Z_BEST_SPEED) == Z_OK)
    printf("compress2 %lu bytes (zlib %s)\n", (unsigned long)simple_size, zlibVersion());
  gzFile gz = gzopen(gz_path, "wb6");
  if (gz) {
    gzwrite(gz, text, (unsigned)size);
    gzprintf(gz, "trailer %d\n", 42);
    gzclose(gz);
  }
  gz = gzopen(gz_path, "rb");
  if (gz) {
    char line[128];
    int lines = 0;
    while (gzgets(gz, line, sizeof line)) ++lines;
    printf("%s: %d lines\n", gz_path, lines);
    gzclose(gz);
  }
  FILE *scratch = tmpfile();
  if (scratch) {
    fputs("scratch data\n", scratch);
    fflush(scratch);
    printf("scratch file at %ld\n", ftell(scratch));
    fclose(scratch);
  }
  free(simple);
  free(unpacked);
  free(packed);
  free(text);
  remove(gz_path);
  return remove(path) == 0 ? 0 : 1;
}
