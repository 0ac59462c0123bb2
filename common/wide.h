// 128-bit integers: exact products of 64-bit values, and numerators that
// extendedFromWide() rounds once. They are a compiler extension;
// __extension__ keeps the pedantic build quiet about it.
#pragma once

namespace text {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;

}  // namespace text
