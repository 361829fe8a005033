#pragma once
// How a status bar's panels share its width.
#include <vector>

namespace toolkit {

// The widths of the panels across `total` pixels, from the widths the form gave them
// (`widths`; the last panel's is ignored) and the widths their texts need (`needs`).
// While every text fits, each panel keeps its own width and the last takes the rest. A
// text wider than its panel takes room from the panels that have more than their texts
// need. When the texts together need more than the bar has, they are shown whole in the
// order of `first` (panel indices, the most important first; the rest left to right)
// while they fit, and the panels left over share what remains in proportion to their
// needs. The widths always add up to `total` (none below 0).
std::vector<int> PanelWidths(const std::vector<int>& widths, const std::vector<int>& needs,
                             int total, const std::vector<int>& first = {});

} // namespace toolkit
