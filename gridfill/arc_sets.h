// What the labelling search works with besides the network's matrices: sets
// of node numbers, and per node the arc sets that tell a scan which nodes it
// can label. Used by max_flow.cpp alone.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "max_flow.h"

namespace gridfill {

// A set of node numbers 0..255 as four 64-bit words, node n as bit n % 64 of
// word n / 64. Every operation is a few word operations, inline, so that a
// search keeps its sets in registers.
class NodeSet {
 public:
  static constexpr int kCapacity = 256;
  static constexpr int kWords = kNodeSetWords;

  NodeSet() = default;

  // The nodes first..last (both included; none when last < first).
  static NodeSet range(int first, int last) { return below(last + 1).without(below(first)); }
  // The nodes 0..end-1, a word at a time.
  static NodeSet below(int end) {
    assert(end >= 0 && end <= kCapacity);
    return {wordBelow(end), wordBelow(end - 64), wordBelow(end - 128), wordBelow(end - 192)};
  }
  // The set kept in kWords table words, as their two's complement bits.
  static NodeSet load(const Amount* words) {
    return {bitsOf(words[0]), bitsOf(words[1]), bitsOf(words[2]), bitsOf(words[3])};
  }
  // Keeps the set in kWords table words, as load reads it.
  void store(Amount* words) const {
    for (int word = 0; word < kWords; ++word) words[word] = static_cast<Amount>(words_[word]);
  }

  // Where a node's bit lies: the word, and the bit within it.
  static int wordOf(int node) {
    assert(node >= 0 && node < kCapacity);
    return node >> 6;
  }
  static std::uint64_t bitOf(int node) { return std::uint64_t{1} << (node & 63); }

  bool contains(int node) const { return (words_[wordOf(node)] & bitOf(node)) != 0; }
  void add(int node) { words_[wordOf(node)] |= bitOf(node); }
  void remove(int node) { words_[wordOf(node)] &= ~bitOf(node); }
  bool empty() const { return (words_[0] | words_[1] | words_[2] | words_[3]) == 0; }
  // The lowest member, or kCapacity for an empty set.
  int lowest() const {
    if (words_[0] != 0) return std::countr_zero(words_[0]);
    if (words_[1] != 0) return 64 + std::countr_zero(words_[1]);
    if (words_[2] != 0) return 128 + std::countr_zero(words_[2]);
    return 192 + std::countr_zero(words_[3]);
  }

  NodeSet operator&(const NodeSet& other) const {
    return {words_[0] & other.words_[0], words_[1] & other.words_[1], words_[2] & other.words_[2],
            words_[3] & other.words_[3]};
  }
  NodeSet operator|(const NodeSet& other) const {
    return {words_[0] | other.words_[0], words_[1] | other.words_[1], words_[2] | other.words_[2],
            words_[3] | other.words_[3]};
  }
  // The members of this set that are not in `other`.
  NodeSet without(const NodeSet& other) const {
    return {words_[0] & ~other.words_[0], words_[1] & ~other.words_[1],
            words_[2] & ~other.words_[2], words_[3] & ~other.words_[3]};
  }

  // Calls visit(first, last) for every run of consecutive members
  // first..last, in increasing order; a run that crosses from one word into
  // the next comes as two.
  template <class Visit>
  void forEachRun(Visit visit) const {
    for (int word = 0; word < kWords; ++word) {
      for (std::uint64_t bits = words_[word]; bits != 0;) {
        const int first = std::countr_zero(bits);
        const int length = std::countr_one(bits >> first);
        visit(word * 64 + first, word * 64 + first + length - 1);
        // Adding the run's lowest bit carries through the run and clears it.
        bits &= bits + (std::uint64_t{1} << first);
      }
    }
  }

  // Calls visit(node) for every member in increasing order.
  template <class Visit>
  void forEach(Visit visit) const {
    for (int word = 0; word < kWords; ++word) {
      for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
        visit(word * 64 + std::countr_zero(bits));
      }
    }
  }

 private:
  NodeSet(std::uint64_t w0, std::uint64_t w1, std::uint64_t w2, std::uint64_t w3)
      : words_{w0, w1, w2, w3} {}

  static std::uint64_t bitsOf(Amount word) { return static_cast<std::uint64_t>(word); }
  // The bits 0..end-1 of one word, for any end.
  static std::uint64_t wordBelow(int end) {
    if (end <= 0) return 0;
    if (end >= 64) return ~std::uint64_t{0};
    return (std::uint64_t{1} << end) - 1;
  }

  std::uint64_t words_[kWords] = {};
};

// The four arc sets of a node v, in the order they are kept.
enum class ArcSet : int {
  // The nodes i with Capacity[v][i] or Capacity[i][v] non-zero.
  neighbours,
  // The nodes i with Flow[v][i] < Capacity[v][i].
  forwardRoom,
  // The nodes i with Flow[i][v] > 0.
  flowIn,
  // The nodes i that could label v when scanned: the arc i -> v has room,
  // or the arc v -> i carries flow (v is in i's forwardRoom or flowIn).
  labellers,
};

// The arc sets of the nodes 0..NodeCount, kept in the network's table words:
// node v's four sets one after another from word kArcSetWords * v, each as
// NodeSet::load reads it. A scan reads whole sets; the edits that keep them
// in step with the matrices change one word in place.
class ArcIndex {
 public:
  static_assert(kArcSetWords == 4 * kNodeSetWords);

  explicit ArcIndex(Amount* words) : words_(words) {}

  NodeSet get(int node, ArcSet which) const { return NodeSet::load(at(node, which)); }
  bool has(int node, ArcSet which, int member) const {
    return (at(node, which)[NodeSet::wordOf(member)] & bitsAmount(NodeSet::bitOf(member))) != 0;
  }
  void add(int node, ArcSet which, int member) const {
    at(node, which)[NodeSet::wordOf(member)] |= bitsAmount(NodeSet::bitOf(member));
  }
  // Makes `member` one of the set, or not.
  void put(int node, ArcSet which, int member, bool in) const {
    Amount& word = at(node, which)[NodeSet::wordOf(member)];
    const Amount bit = bitsAmount(NodeSet::bitOf(member));
    word = (word & ~bit) | (in ? bit : 0);
  }
  // Adds the nodes 64 * word + b for every bit b of `bits`.
  void addWord(int node, ArcSet which, int word, std::uint64_t bits) const {
    assert(word >= 0 && word < NodeSet::kWords);
    at(node, which)[word] |= bitsAmount(bits);
  }

 private:
  static Amount bitsAmount(std::uint64_t bits) { return static_cast<Amount>(bits); }
  Amount* at(int node, ArcSet which) const {
    assert(node >= 0 && node <= kMaxNodes);
    return words_ + kArcSetWords * static_cast<std::size_t>(node) +
           NodeSet::kWords * static_cast<std::size_t>(which);
  }

  Amount* words_;
};

}  // namespace gridfill
