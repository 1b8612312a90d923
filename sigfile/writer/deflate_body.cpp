#include "sigfile/writer/deflate_body.h"

#include <zlib.h>

#include <vector>

namespace {

// One part of the data with the compression level and strategy for it.
struct Part {
  int level;
  int strategy;
  size_t begin, end;
};

}  // namespace

bool deflate_raw(const std::string& data, DeflateLayout layout, std::string* stream) {
  std::vector<Part> parts;
  if (layout == DeflateLayout::kBest) {
    parts.push_back({Z_BEST_COMPRESSION, Z_DEFAULT_STRATEGY, 0, data.size()});
  } else if (layout == DeflateLayout::kFast) {
    parts.push_back({Z_BEST_SPEED, Z_DEFAULT_STRATEGY, 0, data.size()});
  } else {
    size_t third = data.size() / 3;
    parts.push_back({Z_NO_COMPRESSION, Z_DEFAULT_STRATEGY, 0, third});
    parts.push_back({Z_BEST_COMPRESSION, Z_FIXED, third, 2 * third});
    parts.push_back({Z_BEST_COMPRESSION, Z_DEFAULT_STRATEGY, 2 * third, data.size()});
  }

  z_stream z{};
  if (deflateInit2(&z, parts[0].level, Z_DEFLATED, -MAX_WBITS, 8, parts[0].strategy) != Z_OK) return false;
  // Every part ends its block (Z_BLOCK) before the next part's parameters
  // apply, so each part gets blocks of its own kind.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 64 * parts.size(), '\0');
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  bool ok = true;
  for (size_t i = 0; ok && i < parts.size(); ++i) {
    const Part& part = parts[i];
    if (i != 0) {
      int rc = deflateParams(&z, part.level, part.strategy);
      ok = rc == Z_OK || rc == Z_BUF_ERROR;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + part.begin));
    z.avail_in = static_cast<uInt>(part.end - part.begin);
    bool last = i + 1 == parts.size();
    int rc = deflate(&z, last ? Z_FINISH : Z_BLOCK);
    ok = ok && (last ? rc == Z_STREAM_END : rc == Z_OK || rc == Z_BUF_ERROR) && z.avail_in == 0;
  }
  if (ok) stream->append(out, 0, z.total_out);
  deflateEnd(&z);
  return ok;
}
