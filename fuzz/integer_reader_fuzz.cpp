// The integer token converter on arbitrary tokens: never crashes, and every
// value it accepts reads back the same from its own shortest text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "integer_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view token(reinterpret_cast<const char*>(data), size);
  for (const bool signedHex : {true, false}) {
    const auto value = text::parseInteger(token, signedHex);
    if (!value) continue;
    char out[21];
    const std::size_t length = text::formatInteger(*value, out);
    const auto again = text::parseInteger({out, length}, signedHex);
    if (!again || *again != *value) std::abort();
  }
  return 0;
}
