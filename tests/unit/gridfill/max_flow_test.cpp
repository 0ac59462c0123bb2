#include "max_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "completion.h"
#include "independent_flow.h"

namespace {

using gridfill::Amount;
using gridfill::Label;
using gridfill::Network;
using ScanRecord = gridfill::Network::ScanRecord;
using Nodes = std::vector<int>;

// The words a test network's tables lie in, all zero at first.
struct OwnWords {
  std::vector<Amount> words;
};

// A network over words of its own. A copy has its own copy of the tables,
// and builds its arc sets afresh at its first search.
struct TestNetwork : private OwnWords, public Network {
  explicit TestNetwork(int nodeCount)
      : OwnWords{std::vector<Amount>(Network::wordsFor(nodeCount))},
        Network(words.data(), nodeCount) {}
  TestNetwork(const TestNetwork& other) : OwnWords(other), Network(words.data(), other.NodeCount) {
    Source = other.Source;
    Sink = other.Sink;
    PathFound = other.PathFound;
  }
};

struct Arc {
  int from;
  int to;
  Amount capacity;
};

std::unique_ptr<TestNetwork> makeNetwork(int nodeCount, int source, int sink,
                                         const std::vector<Arc>& arcs) {
  auto network = std::make_unique<TestNetwork>(nodeCount);
  network->Source = source;
  network->Sink = sink;
  for (const Arc& arc : arcs) network->Capacity()[arc.from][arc.to] = arc.capacity;
  return network;
}

Nodes scanned(const ScanRecord& record) {
  return Nodes(record.nodes, record.nodes + record.count);
}

// The Pred chain from the sink back to the source, source first.
Nodes path(const Network& network) {
  Nodes nodes{network.Sink};
  while (nodes.back() != network.Source)
    nodes.push_back(std::abs(network.label(nodes.back()).Pred));
  std::reverse(nodes.begin(), nodes.end());
  return nodes;
}

// Every arc with a non-zero flow, as {from, to, flow}.
std::vector<Arc> flows(const Network& network) {
  std::vector<Arc> result;
  for (int a = 1; a <= network.NodeCount; ++a) {
    for (int b = 1; b <= network.NodeCount; ++b) {
      if (network.Flow()[a][b] != 0) result.push_back({a, b, network.Flow()[a][b]});
    }
  }
  return result;
}

bool operator==(const Arc& x, const Arc& y) {
  return x.from == y.from && x.to == y.to && x.capacity == y.capacity;
}

void PrintTo(const Arc& arc, std::ostream* os) {
  *os << arc.from << "->" << arc.to << ":" << arc.capacity;
}

// One search of MaxFlow's loop. Returns the nodes it scanned, in order.
Nodes search(Network& network) {
  ScanRecord record;
  network.LabelSearch(&record);
  return scanned(record);
}

TEST(LabelSearch, ScansByNodeNumberAndLabelsBackward) {
  auto network = makeNetwork(
      6, 1, 6, {{1, 2, 1}, {2, 3, 1}, {3, 6, 1}, {1, 4, 1}, {4, 3, 1}, {2, 5, 1}, {5, 6, 1}});

  // Node 4 is labelled before node 3, yet node 3 is scanned first.
  const Nodes firstScans = search(*network);
  ASSERT_TRUE(network->PathFound);
  EXPECT_EQ(firstScans, (Nodes{1, 2, 3}));
  EXPECT_EQ(path(*network), (Nodes{1, 2, 3, 6}));
  network->Augment(network->Sink);

  const Nodes secondScans = search(*network);
  ASSERT_TRUE(network->PathFound);
  EXPECT_EQ(secondScans, (Nodes{1, 4, 3, 2, 5}));
  EXPECT_EQ(network->label(2).Pred, -3);
  EXPECT_EQ(path(*network), (Nodes{1, 4, 3, 2, 5, 6}));
  network->Augment(network->Sink);

  EXPECT_EQ(search(*network), (Nodes{1}));
  EXPECT_FALSE(network->PathFound);

  EXPECT_EQ(flows(*network),
            (std::vector<Arc>{{1, 2, 1}, {1, 4, 1}, {2, 5, 1}, {3, 6, 1}, {4, 3, 1}, {5, 6, 1}}));
}

TEST(LabelSearch, ScanThatLabelsTheSinkRunsToItsEnd) {
  // The source reaches the sink (node 2) and node 3 in the same scan.
  auto network = makeNetwork(3, 1, 2, {{1, 2, 5}, {1, 3, 7}});
  EXPECT_EQ(search(*network), (Nodes{1}));
  EXPECT_EQ(network->label(2).Pred, 1);
  EXPECT_EQ(network->label(2).Bottleneck, 5);
  EXPECT_EQ(network->label(3).Pred, 1);
  EXPECT_EQ(network->label(3).Bottleneck, 7);
  EXPECT_EQ(network->label(1).Pred, 1);
  EXPECT_EQ(network->label(1).Bottleneck, gridfill::kSourceBottleneck);
}

TEST(MaxFlow, SourceWithoutRoomScansOnlyTheSource) {
  auto network = makeNetwork(4, 4, 3, {{4, 1, 0}, {1, 3, 9}, {2, 3, 9}});
  EXPECT_EQ(search(*network), (Nodes{4}));
  EXPECT_FALSE(network->PathFound);
  network->PathFound = true;
  network->MaxFlow();
  EXPECT_FALSE(network->PathFound);
  EXPECT_TRUE(flows(*network).empty());
}

// The matrix 1 -1 / -1 1 with all sums 3: remaining sums 2. Rows are nodes 1
// and 2, columns 3 and 4, the source 5 and the sink 6.
TEST(MaxFlow, CompletionNetworkWithTwoAugmentations) {
  const Amount cell = gridfill::CellCapacity;
  auto network = makeNetwork(6, 5, 6,
                             {{5, 1, 2},
                              {5, 2, 2},
                              {3, 6, 2},
                              {4, 6, 2},
                              {1, 4, cell},
                              {4, 1, cell},
                              {2, 3, cell},
                              {3, 2, cell}});
  search(*network);
  EXPECT_EQ(path(*network), (Nodes{5, 2, 3, 6}));
  EXPECT_EQ(network->label(6).Bottleneck, 2);
  network->Augment(6);
  search(*network);
  EXPECT_EQ(path(*network), (Nodes{5, 1, 4, 6}));
  EXPECT_EQ(network->label(6).Bottleneck, 2);
  network->Augment(6);
  search(*network);
  EXPECT_FALSE(network->PathFound);
  EXPECT_EQ(flows(*network),
            (std::vector<Arc>{{1, 4, 2}, {2, 3, 2}, {3, 6, 2}, {4, 6, 2}, {5, 1, 2}, {5, 2, 2}}));
}

// The matrix -1 -1 / -1 0 with all sums 1. The second path crosses cell
// (1, 1) from its column to its row: node 1 is labelled forward from node 3
// although the arc from node 1 to node 3 carries flow, so the augmentation
// raises the flow on 3 -> 1 instead of cancelling the flow on 1 -> 3.
TEST(MaxFlow, CompletionNetworkCrossingACellBothWays) {
  const Amount cell = gridfill::CellCapacity;
  auto network = makeNetwork(6, 5, 6,
                             {{5, 1, 1},
                              {5, 2, 1},
                              {3, 6, 1},
                              {4, 6, 1},
                              {1, 3, cell},
                              {3, 1, cell},
                              {1, 4, cell},
                              {4, 1, cell},
                              {2, 3, cell},
                              {3, 2, cell}});
  search(*network);
  EXPECT_EQ(path(*network), (Nodes{5, 1, 3, 6}));
  network->Augment(6);
  EXPECT_EQ(search(*network), (Nodes{5, 2, 3, 1, 4}));
  EXPECT_EQ(network->label(1).Pred, 3);
  EXPECT_EQ(path(*network), (Nodes{5, 2, 3, 1, 4, 6}));
  network->Augment(6);
  search(*network);
  EXPECT_FALSE(network->PathFound);
  EXPECT_EQ(
      flows(*network),
      (std::vector<Arc>{
          {1, 3, 1}, {1, 4, 1}, {2, 3, 1}, {3, 1, 1}, {3, 6, 1}, {4, 6, 1}, {5, 1, 1}, {5, 2, 1}}));
}

// The pairs of nodes 0..n fill exactly the first (n + 1)^2 entries, so that
// a network of n nodes has its matrices at the start of its block.
TEST(NodeMatrix, NodesUpToNFillTheFirstEntries) {
  for (int n : {0, 1, 6, 100, gridfill::kMaxNodes}) {
    std::vector<int> uses(gridfill::pairsUpTo(n), 0);
    for (int a = 0; a <= n; ++a) {
      for (int b = 0; b <= n; ++b) {
        const std::size_t index = gridfill::pairIndex(a, b);
        ASSERT_LT(index, uses.size()) << a << "->" << b;
        ++uses[index];
      }
    }
    EXPECT_EQ(std::count(uses.begin(), uses.end(), 1), static_cast<long>(uses.size())) << n;
  }
}

// The search as the plain description tells it: every node number looked at
// in every scan, the next node found by a pass from node 1.
struct PlainNetwork {
  int NodeCount;
  int Source;
  int Sink;
  std::vector<std::vector<Amount>> Capacity;
  std::vector<std::vector<Amount>> Flow;
  std::vector<Label> Labels;
  bool PathFound = true;
  Nodes scanned;

  explicit PlainNetwork(const Network& network)
      : NodeCount(network.NodeCount),
        Source(network.Source),
        Sink(network.Sink),
        Capacity(NodeCount + 1, std::vector<Amount>(NodeCount + 1)),
        Flow(NodeCount + 1, std::vector<Amount>(NodeCount + 1)),
        Labels(NodeCount + 1) {
    for (int a = 1; a <= NodeCount; ++a) {
      for (int b = 1; b <= NodeCount; ++b) Capacity[a][b] = network.Capacity()[a][b];
    }
  }

  void LabelSearch() {
    std::fill(Labels.begin(), Labels.end(), Label{});
    std::vector<bool> unscanned(NodeCount + 1, true);
    Labels[Source] = {Source, gridfill::kSourceBottleneck};
    scanned.clear();
    int v = Source;
    while (Labels[Sink].Pred == 0 && PathFound) {
      scanned.push_back(v);
      for (int i = 1; i <= NodeCount; ++i) {
        if (Labels[i].Pred != 0) continue;
        if (Capacity[v][i] == 0 && Capacity[i][v] == 0) continue;
        if (Flow[v][i] < Capacity[v][i]) {
          Labels[i] = {v, std::min(Labels[v].Bottleneck, Capacity[v][i] - Flow[v][i])};
        } else if (Flow[i][v] > 0) {
          Labels[i] = {-v, std::min(Labels[v].Bottleneck, Flow[i][v])};
        }
      }
      unscanned[v] = false;
      int next = 0;
      for (int i = 1; i <= NodeCount && next == 0; ++i) {
        if (Labels[i].Pred != 0 && unscanned[i]) next = i;
      }
      if (next == 0) {
        PathFound = false;
      } else {
        v = next;
      }
    }
  }

  void Augment(int w) {
    const int p = Labels[w].Pred;
    const Amount d = Labels[Sink].Bottleneck;
    if (p > 0) {
      Flow[p][w] += d;
    } else {
      Flow[w][-p] -= d;
    }
    if (std::abs(p) != Source) Augment(std::abs(p));
  }
};

// Runs both searches side by side and requires the same scans, labels and
// flows after every step; returns the number of augmentations. With
// `reindex`, the run goes on over a copy of the network after every other
// augmentation: the copy's first search builds its arc sets from flows
// already on the arcs, and they must agree with what Augment kept up to
// date.
int compareWithPlainSearch(std::unique_ptr<TestNetwork>& network, bool reindex = false) {
  PlainNetwork plain(*network);
  int augmentations = 0;
  while (plain.PathFound) {
    const Nodes scans = search(*network);
    plain.LabelSearch();
    EXPECT_EQ(network->PathFound, plain.PathFound);
    EXPECT_EQ(scans, plain.scanned);
    for (int i = 1; i <= network->NodeCount; ++i) {
      const Label label = network->label(i);
      if (label.Pred != plain.Labels[i].Pred || label.Bottleneck != plain.Labels[i].Bottleneck) {
        ADD_FAILURE() << "label of node " << i << " after " << augmentations
                      << " augmentations: " << label.Pred << "/" << label.Bottleneck << ", plainly "
                      << plain.Labels[i].Pred << "/" << plain.Labels[i].Bottleneck;
      }
    }
    if (::testing::Test::HasFailure() || !plain.PathFound) return augmentations;
    network->Augment(network->Sink);
    plain.Augment(plain.Sink);
    ++augmentations;
    if (reindex && augmentations % 2 == 1) network = std::make_unique<TestNetwork>(*network);
    for (int a = 1; a <= network->NodeCount; ++a) {
      for (int b = 1; b <= network->NodeCount; ++b) {
        if (network->Flow()[a][b] != plain.Flow[a][b]) {
          ADD_FAILURE() << "flow " << a << "->" << b << ": " << network->Flow()[a][b]
                        << ", plainly " << plain.Flow[a][b];
          return augmentations;
        }
      }
    }
  }
  return augmentations;
}

Amount flowOutOfSource(const Network& network) {
  Amount total = 0;
  for (int i = 1; i <= network.NodeCount; ++i) {
    total += network.Flow()[network.Source][i] - network.Flow()[i][network.Source];
  }
  return total;
}

gridfill_test::Capacities capacities(const Network& network) {
  gridfill_test::Capacities result(network.NodeCount + 1,
                                   std::vector<std::int64_t>(network.NodeCount + 1, 0));
  for (int a = 1; a <= network.NodeCount; ++a) {
    for (int b = 1; b <= network.NodeCount; ++b) result[a][b] = network.Capacity()[a][b];
  }
  return result;
}

// Random networks of every density, with arcs in one or both directions of
// a pair, the odd negative capacity, and the source and sink anywhere.
TEST(LabelSearch, SameScansLabelsAndFlowsAsThePlainSearch) {
  std::mt19937 random(20261216);
  for (int round = 0; round < 400; ++round) {
    const int nodeCount = round % 40 == 0 ? 255 : std::uniform_int_distribution(2, 24)(random);
    auto network = std::make_unique<TestNetwork>(nodeCount);
    std::uniform_int_distribution node(1, nodeCount);
    network->Source = node(random);
    do network->Sink = node(random);
    while (network->Sink == network->Source);
    const double density = std::uniform_real_distribution(0.02, 0.6)(random);
    std::bernoulli_distribution hasArc(nodeCount > 100 ? density / 10 : density);
    std::uniform_int_distribution capacity(-1, 6);
    for (int a = 1; a <= nodeCount; ++a) {
      for (int b = 1; b <= nodeCount; ++b) {
        if (a != b && hasArc(random)) network->Capacity()[a][b] = capacity(random);
      }
    }
    SCOPED_TRACE(::testing::Message() << "round " << round);
    const gridfill_test::Capacities given = capacities(*network);
    // MaxFlow runs the search without a scan record: the same flows.
    auto whole = std::make_unique<TestNetwork>(*network);
    whole->MaxFlow();
    compareWithPlainSearch(network, round % 2 == 1);
    if (HasFailure()) return;
    EXPECT_EQ(flows(*whole), flows(*network));
    // MaxFlow keeps its arc sets up to date to the end: the search that
    // failed, run once more, labels as the last search of the step-by-step
    // run.
    EXPECT_FALSE(whole->PathFound);
    whole->PathFound = true;
    search(*whole);
    EXPECT_FALSE(whole->PathFound);
    for (int i = 1; i <= nodeCount; ++i) {
      ASSERT_EQ(whole->label(i).Pred, network->label(i).Pred) << "node " << i;
      ASSERT_EQ(whole->label(i).Bottleneck, network->label(i).Bottleneck) << "node " << i;
    }
    const Amount value =
        gridfill_test::independentMaxFlowValue(given, network->Source, network->Sink);
    EXPECT_EQ(flowOutOfSource(*network), value);
    for (int a = 1; a <= nodeCount; ++a) {
      for (int b = 1; b <= nodeCount; ++b) {
        ASSERT_GE(network->Flow()[a][b], 0);
        ASSERT_LE(network->Flow()[a][b], std::max<Amount>(network->Capacity()[a][b], 0));
      }
    }
  }
}

// The networks of the matrix program, with large sums: the cell arcs never
// limit a path, so every augmentation fills a source or a sink arc.
TEST(LabelSearch, SameAsThePlainSearchOnCompletionNetworks) {
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    const int rows = std::uniform_int_distribution(0, round < 50 ? 12 : 200)(random);
    const int columns = std::uniform_int_distribution(0, std::min(200, 253 - rows))(random);
    auto network = std::make_unique<TestNetwork>(rows + columns + 2);
    network->Source = rows + columns + 1;
    network->Sink = rows + columns + 2;
    std::uniform_int_distribution<Amount> sum(0, Amount{1} << 33);
    std::bernoulli_distribution unknown(0.7);
    for (int i = 1; i <= rows; ++i) network->Capacity()[network->Source][i] = sum(random);
    for (int j = 1; j <= columns; ++j) network->Capacity()[rows + j][network->Sink] = sum(random);
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= columns; ++j) {
        if (unknown(random)) {
          network->Capacity()[i][rows + j] = network->Capacity()[rows + j][i] =
              gridfill::CellCapacity;
        }
      }
    }
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << rows << " x " << columns);
    const gridfill_test::Capacities given = capacities(*network);
    const int augmentations = compareWithPlainSearch(network);
    if (HasFailure()) return;
    EXPECT_LE(augmentations, rows + columns);
    EXPECT_EQ(flowOutOfSource(*network),
              gridfill_test::independentMaxFlowValue(given, network->Source, network->Sink));
  }
}

}  // namespace
