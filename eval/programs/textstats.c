/* Reads lines of "name value" records, parses and checks them, sorts and
 * searches them, and prints a formatted summary: the formatted input and
 * output, string and memory routines of an ordinary C program. */
#include <ctype.h>
#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct record {
  char name[32];
  long long value;
  double ratio;
};

static const char *const sample_lines[] = {
    "alpha 120 0.5",   "delta -7 2.25",   "charlie 88 1e-3",
    "bravo 0x1f 3.75", "echo 9000 -0.125", "# a comment line",
    "foxtrot 12 nan",  "golf 4096 1.5e2", "hotel 33 7.0",
};

static int compare_by_name(const void *a, const void *b) {
  const struct record *x = a, *y = b;
  return strcmp(x->name, y->name);
}

static int compare_by_value(const void *a, const void *b) {
  const struct record *x = a, *y = b;
  return (x->value > y->value) - (x->value < y->value);
}

static void trim(char *text) {
  size_t n = strlen(text);
  while (n > 0 && isspace((unsigned char)text[n - 1])) text[--n] = '\0';
  size_t start = strspn(text, " \t");
  memmove(text, text + start, n - start + 1);
}

static int parse_record(const char *line, struct record *out) {
  char copy[128];
  snprintf(copy, sizeof copy, "%s", line);
  trim(copy);
  if (copy[0] == '#' || copy[0] == '\0') return 0;
  char *save = NULL;
  char *name = strtok_r(copy, " ", &save);
  char *value = strtok_r(NULL, " ", &save);
  char *ratio = strtok_r(NULL, " ", &save);
  if (!name || !value || !ratio) return -1;
  errno = 0;
  char *end = NULL;
  out->value = strtoll(value, &end, 0);
  if (errno != 0 || *end != '\0') return -1;
  out->ratio = strtod(ratio, &end);
  if (*end != '\0') return -1;
  strncpy(out->name, name, sizeof out->name - 1);
  out->name[sizeof out->name - 1] = '\0';
  return 1;
}

int main(int argc, char **argv) {
  size_t capacity = 4, count = 0;
  struct record *records = malloc(capacity * sizeof *records);
  if (!records) return 1;
  for (size_t i = 0; i < sizeof sample_lines / sizeof *sample_lines; ++i) {
    struct record r;
    memset(&r, 0, sizeof r);
    int status = parse_record(sample_lines[i], &r);
    if (status < 0) {
      fprintf(stderr, "line %zu: cannot parse \"%s\"\n", i + 1, sample_lines[i]);
      continue;
    }
    if (status == 0) continue;
    if (count == capacity) {
      capacity *= 2;
      struct record *grown = realloc(records, capacity * sizeof *records);
      if (!grown) return 1;
      records = grown;
    }
    records[count++] = r;
  }
  for (int i = 1; i < argc; ++i) {
    struct record r;
    if (sscanf(argv[i], "%31[^=]=%lld", r.name, &r.value) == 2) {
      r.ratio = (double)r.value / 3.0;
      if (count < capacity) records[count++] = r;
    }
  }
  qsort(records, count, sizeof *records, compare_by_name);
  struct record key;
  snprintf(key.name, sizeof key.name, "%s", "delta");
  const struct record *found = bsearch(&key, records, count, sizeof *records, compare_by_name);
  printf("%-10s %12s %12s\n", "name", "value", "ratio");
  for (size_t i = 0; i < count; ++i)
    printf("%-10s %12" PRId64 " %12.4g\n", records[i].name, (int64_t)records[i].value, records[i].ratio);
  qsort(records, count, sizeof *records, compare_by_value);
  long long total = 0;
  for (size_t i = 0; i < count; ++i) total += records[i].value;
  char summary[96];
  int written = snprintf(summary, sizeof summary, "%zu records, total %lld, mean %.3f, %s",
                         count, total, count ? (double)total / (double)count : 0.0,
                         found ? "delta present" : "no delta");
  puts(summary);
  char upper[96];
  for (int i = 0; i <= written && i < (int)sizeof upper; ++i) upper[i] = (char)toupper((unsigned char)summary[i]);
  upper[sizeof upper - 1] = '\0';
  printf("%s\n%s\n", upper, strstr(upper, "TOTAL") ? "has a total" : "no total");
  free(records);
  return 0;
}
