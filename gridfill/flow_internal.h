// The flow module's own parts: the node sets the search works with, the arc
// sets it keeps between searches, and the search itself. Used by
// max_flow.cpp, and by the tests that follow a search scan by scan.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "max_flow.h"

namespace gridfill {

// A set of node numbers 0..255 as four 64-bit words. Every operation is a
// few word operations, inline, so that a search keeps its sets in registers.
class NodeSet {
 public:
  static constexpr int kCapacity = 256;
  static constexpr int kWords = 4;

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

  bool contains(int node) const { return (words_[node >> 6] >> (node & 63) & 1U) != 0; }
  void add(int node) { words_[node >> 6] |= std::uint64_t{1} << (node & 63); }
  void remove(int node) { words_[node >> 6] &= ~(std::uint64_t{1} << (node & 63)); }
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

  // Calls visit(node) for every member in increasing order.
  template <class Visit>
  void forEach(Visit visit) const {
    for (int word = 0; word < kWords; ++word) {
      for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
        visit(word * 64 + std::countr_zero(bits));
      }
    }
  }

  NodeSet() = default;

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

// The four sets indexArcs records of each node v, in this order, each
// NodeSet::kWords words, v's at kArcSetWords * v in the arc-set table.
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
static_assert(Network::kArcSetWords == 4 * NodeSet::kWords);

// The words of one of a node's arc sets in the arc-set table (Amount or
// const Amount words).
template <class Word>
Word* arcSet(Word* arcs, int node, ArcSet which) {
  return arcs + Network::kArcSetWords * static_cast<std::size_t>(node) +
         NodeSet::kWords * static_cast<std::size_t>(which);
}
// The bit of `node` in its word of a set kept in table words.
inline Amount nodeBit(int node) {
  return static_cast<Amount>(std::uint64_t{1} << (node & 63));
}
inline bool hasNode(const Amount* set, int node) {
  return (set[node >> 6] & nodeBit(node)) != 0;
}
inline void addNode(Amount* set, int node) {
  set[node >> 6] |= nodeBit(node);
}
// Makes `node` a member of the set kept in `set`, or not.
inline void putNode(Amount* set, int node, bool member) {
  set[node >> 6] = (set[node >> 6] & ~nodeBit(node)) | (member ? nodeBit(node) : 0);
}
// Adds the nodes 64 * word + b for every bit b of `bits`.
inline void addNodes(Amount* set, int word, std::uint64_t bits) {
  set[word] |= static_cast<Amount>(bits);
}

// The order in which one search scanned its nodes.
struct ScanRecord {
  int Scanned[kMaxNodes] = {};
  int ScanCount = 0;
};

struct FlowSearch {
  // What a search writes of each label it gives: LabelSearch writes Pred
  // and Bottleneck. MaxFlow's searches need only the path to the sink, so
  // they write Pred alone, and the sink's Bottleneck is then worked out
  // along the path: the same amount, without reading two matrix entries
  // for every node labelled.
  enum class Written { predAndBottleneck, predOnly };

  // One labelling search over `network`, recording its scans in `record`
  // unless that is null.
  template <Written kWritten>
  static void run(Network& network, ScanRecord* record);
};

// LabelSearch, recording the order of its scans.
void LabelSearch(Network& network, ScanRecord& record);

}  // namespace gridfill
