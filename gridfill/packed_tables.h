// Tables whose lengths are known only at run time, packed one after another
// into a fixed block of bytes. A run of small sizes then uses the first
// bytes of the block and no more, where tables each sized for the largest
// run would put their first entries far apart, each on its own pages.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

namespace gridfill {

// Gives the first `length` bytes of a block the objects that its tables,
// as now laid out, place there, each with the value its bytes hold (zero
// bytes: zero). A block changes its layout with the sizes of each run, so
// the same bytes hold objects of another type from one run to the next; a
// copy of the bytes onto themselves is what starts the new objects' lifetime
// as far as the language goes, and compilers drop the copy itself.
inline void startTables(unsigned char* block, std::size_t length) {
  std::memmove(block, block, length);
}

// The table of type T that starts `offset` bytes into a block laid out by
// startTables.
template <class T>
T* tableAt(unsigned char* block, std::size_t offset) {
  return std::launder(reinterpret_cast<T*>(block + offset));
}
template <class T>
const T* tableAt(const unsigned char* block, std::size_t offset) {
  return std::launder(reinterpret_cast<const T*>(block + offset));
}

}  // namespace gridfill
