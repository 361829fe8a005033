#pragma once
// A list view on the system's list-view control. Every list runs it in owner-data mode: the
// control stores no rows and asks the model for each cell it draws (the model asks its
// data event in virtual mode, or hands out its own row), so a list of many thousand rows
// costs what is in sight. Check marks, selection and focus live in the model; the control
// shows them and reports what the user does to them.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "toolkit/list_view.h"
#include "win32ui/control_binding.h"

#include <commctrl.h>

namespace win32ui {

// Whether the message a WM_GETDLGCODE asks about (its lParam) is a press of Enter.
bool wantsReturn(LPARAM dialogCodeMessage);

class ListViewBinding : public ControlBinding {
public:
    ListViewBinding(toolkit::ListView& list, HWND parent);
    ~ListViewBinding() override;

    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    // Rows added at the end are shown together on a short timer, as a scan adds them one
    // by one; any other change, and this call, shows them at once.
    void flushRows();
    static constexpr UINT kAppendDelayMs = 50;
    // Widens each column the user has not sized to its title and to the widest of the rows
    // in sight; a column never becomes narrower than the form made it. Runs shortly after
    // rows come, change or scroll into sight, and at once on this call.
    void fitColumns();
    static constexpr UINT kFitDelayMs = 60;
    // A picture (a key of pictures.h) beneath the rows at the top left of the rows' area,
    // `width` x `height` layout pixels; the rows then have no background of their own. It
    // stays where it is while the rows scroll over it.
    void setBackdrop(const std::string& pictureKey, int width, int height);

protected:
    void apply(toolkit::Property p) override;
    bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    bool notify(const NMHDR& hdr, LRESULT& result);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp, bool& done);

    void rowsChanged(toolkit::RowChange change, int first, int count);
    void applyColumns();
    void applyStyle();
    // The model's selection and focus in the control.
    void showSelection();
    // What the user left selected, into the model (when it differs).
    void takeSelection();
    void takeSelectionIfPending() {
        if (selectionPending_)
            takeSelection();
    }
    const toolkit::ListItem* fetch(int row);
    void fillCell(NMLVDISPINFOW& info);
    int find(const NMLVFINDITEMW& request);
    LRESULT customDraw(NMLVCUSTOMDRAW& draw);
    bool toggleAt(POINT client);
    void fitSoon();
    void attachImages();
    void paintBackground(HDC dc);

    toolkit::ListView* list_;
    int rowListener_ = 0;
    int shownRows_ = 0; // the count the control has
    int appended_ = 0;  // rows added at the end since, not yet shown
    bool syncing_ = false;
    bool selectionPending_ = false;
    int depth_ = 0; // inside the control's own handling of a message
    bool imagesAttached_ = false;
    int cachedRow_ = -1;
    unsigned cachedSerial_ = 0;
    toolkit::ListItem cached_;
    std::wstring cellText_;
    HFONT styledFont_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // false once destroyed
    std::vector<bool> userSized_; // per column: the user gave it its width
    bool sizing_ = false;         // this binding is sizing the columns
    bool fitPending_ = false;     // the timer that fits the columns is set
    std::string backdrop_;        // the picture beneath the rows; empty: none
    SIZE backdropSize_{0, 0};
    POINT scrolled_{0, 0}; // the scroll position the backdrop was last drawn for
};

} // namespace win32ui
