/*
 * Holds the items of a check list. Changes made from code go through setState or setItemEnabled,
 * which notify the listeners but never call onChange. A user action goes from toggle() to
 * userSetState(), which checks that the list and the item are enabled before calling setState and
 * then onChange.
 */
#include "toolkit/check_list.h"

namespace toolkit {

void CheckList::setItems(const std::vector<std::string>& captions) {
    // Always notifies Items, even when the captions are the same as before.
    items_.clear();
    for (const std::string& c : captions)
        items_.push_back({c, CheckState::Unchecked, true});
    changed(Property::Items);
}

void CheckList::setState(int index, CheckState s) {
    // An unchanged state sends no notification.
    if (index < 0 || index >= count() || items_[size_t(index)].state == s)
        return;
    items_[size_t(index)].state = s;
    changed(Property::Checked);
}

void CheckList::setItemEnabled(int index, bool b) {
    if (index < 0 || index >= count() || items_[size_t(index)].enabled == b)
        return;
    items_[size_t(index)].enabled = b;
    changed(Property::Items);
}

void CheckList::toggle(int index) {
    if (index < 0 || index >= count())
        return;
    CheckState next;
    switch (state(index)) {
    case CheckState::Unchecked:
        // With allowGrayed the cycle is unchecked, then greyed, then checked, then unchecked
        // again. Without it, the greyed step is skipped.
        next = allowGrayed ? CheckState::Grayed : CheckState::Checked;
        break;
    case CheckState::Grayed:
        next = CheckState::Checked;
        break;
    // Covers Checked, which goes back to unchecked.
    default:
        next = CheckState::Unchecked;
        break;
    }
    userSetState(index, next);
}

void CheckList::userSetState(int index, CheckState s) {
    // A disabled list, a disabled item or an unchanged state ends the call without any event.
    if (index < 0 || index >= count() || !enabled() || !items_[size_t(index)].enabled ||
        state(index) == s)
        return;
    setState(index, s);
    // onChange runs after the state is stored, so the handler reads the new state.
    if (onChange)
        onChange(index, s);
}

} // namespace toolkit
