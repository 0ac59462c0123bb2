// An independent maximum flow for cross-checks: shortest augmenting paths
// (breadth first) over the residual network, on plain vectors. It shares
// nothing with the labelling search but the question it answers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <queue>
#include <vector>

namespace gridfill_test {

using Capacities = std::vector<std::vector<std::int64_t>>;  // [from][to], nodes 0..n-1

// The value of a maximum flow from `source` to `sink`. Arcs with a capacity
// of 0 or less carry nothing.
inline std::int64_t independentMaxFlowValue(const Capacities& capacity, int source, int sink) {
  const int n = static_cast<int>(capacity.size());
  Capacities residual(n, std::vector<std::int64_t>(n, 0));
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) residual[a][b] = std::max<std::int64_t>(capacity[a][b], 0);
  }
  std::int64_t total = 0;
  for (;;) {
    std::vector<int> parent(n, -1);
    parent[source] = source;
    std::queue<int> queue;
    queue.push(source);
    while (!queue.empty() && parent[sink] < 0) {
      const int a = queue.front();
      queue.pop();
      for (int b = 0; b < n; ++b) {
        if (parent[b] < 0 && residual[a][b] > 0) {
          parent[b] = a;
          queue.push(b);
        }
      }
    }
    if (parent[sink] < 0) return total;
    std::int64_t amount = std::numeric_limits<std::int64_t>::max();
    for (int b = sink; b != source; b = parent[b])
      amount = std::min(amount, residual[parent[b]][b]);
    for (int b = sink; b != source; b = parent[b]) {
      residual[parent[b]][b] -= amount;
      residual[b][parent[b]] += amount;
    }
    total += amount;
  }
}

}  // namespace gridfill_test
