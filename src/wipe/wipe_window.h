#pragma once
// The privacy wipe window: nine traces to remove, each a setting, and one button that
// removes the ticked ones in the order of the list.
#include <array>
#include <string>
#include <vector>

#include "settings/setting.h"
#include "toolkit/check_list.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "wipe/wipe_plan.h"

class TfrmWipe : public toolkit::Form {
public:
    TfrmWipe();

    toolkit::CheckList clCleanOption;
    toolkit::ProgressBar pb_Wipe;
    toolkit::Button btnClean;
    toolkit::Button RzButton6;
    toolkit::Panel Bevel1;
    // What the ticked items would remove (after a preview) or what went and what stayed
    // (after a run): one row for each place, and a line of totals.
    toolkit::ListView Lv_WipeReport;
    toolkit::Label L_WipeSummary;
    toolkit::Button btnPreview;

    // The setting behind each item of clCleanOption, by index.
    static constexpr int ItemCount = 9;
    static std::array<bool TSetting::*, ItemCount> ItemProperties();
    // The caption of each item, by index (the options window lists the same items).
    static std::array<const char*, ItemCount> ItemCaptions();

    void FormShow();
    void FormCloseQuery(bool& canClose);
    void clCleanOptionChange(int index, toolkit::CheckState state);
    void btnCleanClick();
    void btnPreviewClick();
    void RzButton6Click();

    // True while a run is going on.
    bool Running() const { return running_; }
    // The places of the last preview or run, in the order of the list.
    const std::vector<TWipeTask>& Tasks() const { return tasks_; }
    // The total of the last preview (what would go) or run (what went), and what stays.
    TWipeCount Removed() const;
    TWipeCount Kept() const;

private:
    // Runs the step of item `index`.
    void RunItem(int index);
    // Fills the list and the totals line from the tasks: what they plan, or what they did.
    void ShowTasks(bool afterRun, const std::vector<bool>& ticked);
    // Disables the controls for a preview or a run; gives them back when it ends.
    struct Busy;
    bool running_ = false;
    bool reportShown_ = false;
    std::vector<TWipeTask> tasks_;
};

// The program-wide reference; nullptr while no such window exists.
extern TfrmWipe* frmWipe;
