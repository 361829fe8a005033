#include "toolkit/panel_widths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace toolkit {

std::vector<int> PanelWidths(const std::vector<int>& widths, const std::vector<int>& needs,
                             int total, const std::vector<int>& first) {
    const std::size_t n = needs.size();
    std::vector<int> give(n, 0);
    if (n == 0)
        return give;
    total = std::max(total, 0);
    std::vector<int> need(n);
    for (std::size_t i = 0; i < n; ++i) {
        need[i] = std::max(needs[i], 0);
        const int own = i + 1 < n && i < widths.size() ? std::max(widths[i], 0) : 0;
        give[i] = std::max(own, need[i]);
    }
    auto sum = [](const std::vector<int>& v) {
        return std::accumulate(v.begin(), v.end(), std::int64_t(0));
    };
    std::int64_t over = sum(give) - total;
    if (over <= 0) {
        give[n - 1] += int(-over); // the last panel takes the rest
        return give;
    }
    // Room beyond what a text needs goes first, from each panel in proportion to its spare room.
    std::int64_t spare = 0;
    for (std::size_t i = 0; i < n; ++i)
        spare += give[i] - need[i];
    if (spare >= over) {
        std::int64_t taken = 0;
        std::vector<int> cut(n);
        for (std::size_t i = 0; i < n; ++i) {
            cut[i] = int(over * (give[i] - need[i]) / spare);
            taken += cut[i];
        }
        // What rounding left over comes from the first panels that still have room.
        for (std::size_t i = 0; i < n && taken < over; ++i)
            while (taken < over && give[i] - cut[i] > need[i])
                ++cut[i], ++taken;
        for (std::size_t i = 0; i < n; ++i)
            give[i] -= cut[i];
        return give;
    }
    // The texts cannot all fit: the most important whole while they fit, the others share
    // the rest by their needs (the last of them takes what rounding leaves).
    std::vector<std::size_t> order;
    std::vector<bool> placed(n, false), whole(n, false);
    for (int i : first)
        if (i >= 0 && std::size_t(i) < n && !placed[std::size_t(i)])
            order.push_back(std::size_t(i)), placed[std::size_t(i)] = true;
    for (std::size_t i = 0; i < n; ++i)
        if (!placed[i])
            order.push_back(i);
    std::int64_t left = total, shared = 0;
    for (std::size_t i : order) {
        if (need[i] <= left) {
            give[i] = need[i];
            whole[i] = true;
            left -= need[i];
        } else {
            shared += need[i];
        }
    }
    std::size_t lastShared = n;
    std::int64_t used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (whole[i])
            continue;
        give[i] = shared > 0 ? int(left * need[i] / shared) : 0;
        used += give[i];
        lastShared = i;
    }
    give[lastShared < n ? lastShared : n - 1] += int(left - used);
    return give;
}

} // namespace toolkit
