#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace plat {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as possible; returns false at an invalid or
  // incomplete sequence, leaving `in` at that sequence.
  bool Run(const char*& in, std::size_t& inLeft, std::string& out) {
    char buf[256];
    while (inLeft > 0) {
      char* inPtr = const_cast<char*>(in);
      char* outPtr = buf;
      std::size_t outLeft = sizeof buf;
      std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buf, outPtr - buf);
      in = inPtr;
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return false;
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  Converter c("UTF-8", "CP932");
  std::string out;
  if (!c.ok()) return std::string(cp932);
  const char* in = cp932.data();
  std::size_t left = cp932.size();
  while (!c.Run(in, left, out)) {
    out += "\xEF\xBF\xBD";  // U+FFFD for the byte that did not convert
    ++in;
    --left;
  }
  return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  Converter c("CP932", "UTF-8");
  if (!c.ok()) return std::nullopt;
  std::string out;
  const char* in = utf8.data();
  std::size_t left = utf8.size();
  if (!c.Run(in, left, out)) return std::nullopt;
  return out;
}

std::string_view FieldText(const unsigned char* field, std::size_t size) {
  const void* nul = std::memchr(field, 0, size);
  std::size_t n = nul ? static_cast<const unsigned char*>(nul) - field : size;
  return {reinterpret_cast<const char*>(field), n};
}

int ShiftJisLength(std::string_view utf8) {
  if (auto sjis = Utf8ToCp932(utf8)) return static_cast<int>(sjis->size());
  // A character with no Shift-JIS form (only a text that came from a broken
  // file holds one): count one byte for ASCII, two for anything else.
  int n = 0;
  for (unsigned char c : utf8) {
    if (c < 0x80)
      n += 1;
    else if ((c & 0xC0) != 0x80)
      n += 2;
  }
  return n;
}

}  // namespace plat
