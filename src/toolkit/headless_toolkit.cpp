/*
 * Implements the toolkit interface without a window system: each UI request is logged in a public
 * member and answered from queues the test fills, or from defaults. The constructor installs the
 * object and remembers the previous toolkit, which the destructor puts back. All deliveries happen
 * on the thread that created the object. They come from three sources: queued user actions whose
 * delay is counted in processMessages calls, messages posted to forms, and calls handed over by
 * other threads through a mutex-guarded queue that the calling thread blocks on. A virtual clock
 * and a due time for each timer let advance() fire timers in time order.
 */
#include "toolkit/headless_toolkit.h"

#include <algorithm>
#include <stdexcept>

namespace toolkit {

HeadlessToolkit::HeadlessToolkit() : previous_(Toolkit::instance()) {
    Toolkit::install(this);
}

HeadlessToolkit::~HeadlessToolkit() {
    // A worker still waiting goes on without its call, as a thread does whose window is gone.
    {
        std::lock_guard lock(callsMutex_);
        // After this, runOnMainThread returns at once without running its function; marking
        // pending calls finished wakes their waiting threads.
        closing_ = true;
        for (CrossCall* c : calls_)
            c->finished = true;
        calls_.clear();
    }
    callsChanged_.notify_all();
    Toolkit::install(previous_);
}

void HeadlessToolkit::runOnMainThread(const std::function<void()>& fn) {
    // On the main thread the call runs directly; queueing it would make the thread wait for
    // itself.
    if (std::this_thread::get_id() == mainThread_) {
        fn();
        return;
    }
    // The record lives on this thread's stack; it stays valid because this thread blocks until the
    // record is marked finished.
    CrossCall call{&fn, nullptr, false};
    std::unique_lock lock(callsMutex_);
    if (closing_)
        return;
    calls_.push_back(&call);
    callsChanged_.notify_all();
    // The predicate covers spurious wakeups and notifications meant for other calls.
    callsChanged_.wait(lock, [&] { return call.finished; });
    if (call.error)
        std::rethrow_exception(call.error);
}

void HeadlessToolkit::deliverCalls() {
    for (;;) {
        CrossCall* call;
        {
            // The lock is released while fn runs, so other threads can keep queueing calls.
            std::lock_guard lock(callsMutex_);
            if (calls_.empty())
                return;
            call = calls_.front();
            calls_.pop_front();
        }
        try {
            (*call->fn)();
        } catch (...) {
            // Whatever the call throws belongs to the thread that asked for it: it is
            // thrown again there, as it is.
            call->error = std::current_exception();
        }
        {
            std::lock_guard lock(callsMutex_);
            // Set under the lock so the waiter's predicate check cannot miss it.
            call->finished = true;
        }
        callsChanged_.notify_all();
    }
}

bool HeadlessToolkit::pumpUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        deliverCalls();
        if (done())
            return true;
        std::unique_lock lock(callsMutex_);
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Wakes when a call arrives, or after 5 ms, so conditions changed some other way are
        // checked again.
        callsChanged_.wait_for(lock, std::chrono::milliseconds(5), [&] { return !calls_.empty(); });
    }
}

void HeadlessToolkit::queue(std::function<void()> action, int after) {
    queue_.push_back({std::move(action), after});
}

void HeadlessToolkit::processMessages() {
    ++processMessagesCalls;
    deliverCalls();
    // Actions queued while we deliver wait for the next call.
    std::deque<Queued> now;
    std::deque<Queued> later;
    // Each call lowers a delay by one: an action queued with after=2 runs in the third
    // processMessages call.
    for (auto& q : queue_) {
        if (q.after <= 0)
            now.push_back(std::move(q));
        else
            later.push_back({std::move(q.action), q.after - 1});
    }
    queue_ = std::move(later);
    for (auto& q : now)
        dispatch(q.action);
    // Messages posted while this loop runs are delivered in the same call.
    while (!posted_.empty()) {
        PostedMessage m = posted_.front();
        posted_.pop_front();
        // Messages whose form is no longer alive are dropped.
        if (std::find(Form::all().begin(), Form::all().end(), m.form) != Form::all().end())
            dispatch([&] { m.form->message(m.msg, m.wParam, m.lParam); });
    }
}

void HeadlessToolkit::drainQueue() {
    while (!queue_.empty()) {
        // Delays are reset on every pass, so actions queued by the actions themselves also run
        // before this returns.
        for (auto& q : queue_)
            q.after = 0;
        processMessages();
    }
}

bool HeadlessToolkit::fileDialog(OpenDialog& dialog, std::string& fileName) {
    // Logged even when no answer is queued; on a cancel, fileName is left untouched.
    fileDialogs.push_back({dialog.filter, dialog.defaultExt});
    if (fileAnswers.empty())
        return false;
    std::string answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (answer.empty())
        return false;
    fileName = answer;
    return true;
}

void HeadlessToolkit::printChart(Chart& chart) {
    // A failing output throws before it is logged.
    if (!chartOutputError.empty())
        throw std::runtime_error(chartOutputError);
    chartOutputs.push_back({&chart, chart.printMargins, {}});
}

void HeadlessToolkit::saveChart(Chart& chart, const std::string& fileName) {
    if (!chartOutputError.empty())
        throw std::runtime_error(chartOutputError);
    chartOutputs.push_back({&chart, chart.printMargins, fileName});
}

void HeadlessToolkit::run(Form& mainForm) {
    setMainForm(&mainForm);
    // The main form is shown, runs the script, and is closed if the script left it visible.
    dispatch([&] { mainForm.show(); });
    if (mainScript)
        mainScript(mainForm);
    if (mainForm.visible())
        dispatch([&] { mainForm.close(); });
}

int HeadlessToolkit::showModal(Form& form) {
    modalLog.push_back(form.name());
    // Resetting the result first keeps a result left from an earlier run from ending this one.
    form.setModalResult(mrNone);
    form.setInModalRun(true);
    // On every exit, including an exception from the script, the run flag is cleared and the form
    // is hidden.
    struct Reset {
        Form& f;
        ~Reset() {
            f.setInModalRun(false);
            f.setVisible(false);
        }
    } reset{form};
    form.setVisible(true);
    Script s;
    // Scripts queued for a form name are used first in, first out; once they are used up,
    // defaultModal applies.
    auto it = scripts_.find(form.name());
    if (it != scripts_.end() && !it->second.empty()) {
        s = std::move(it->second.front());
        it->second.pop_front();
    } else {
        s = defaultModal;
    }
    if (s)
        s(form);
    // For a modal form, close() sets mrCancel unless a handler vetoes the close.
    if (form.modalResult() == mrNone)
        form.close();
    if (form.modalResult() == mrNone) // the close was refused: end the run anyway
        form.setModalResult(mrCancel);
    return form.modalResult();
}

bool HeadlessToolkit::inputQuery(const std::string& caption, const std::string& prompt,
                                 std::string& value) {
    prompts.push_back({caption, prompt, value});
    if (promptAnswers.empty())
        return false;
    std::optional<std::string> a = std::move(promptAnswers.front());
    promptAnswers.pop_front();
    // An empty optional cancels and leaves value unchanged.
    if (!a)
        return false;
    value = *a;
    return true;
}

int HeadlessToolkit::messageBox(const std::string& text, const std::string& caption,
                                unsigned flags) {
    messageBoxes.push_back({text, caption, flags});
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    // The low four bits select the button set.
    unsigned buttons = flags & 0xF;
    return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK;
}

void HeadlessToolkit::setCursor(Cursor c) {
    cursor_ = c;
    cursorLog.push_back(c);
}

Point HeadlessToolkit::screenToClient(const Form& form, Point screen) {
    // Only the form's outer origin is subtracted; no border or title bar is taken into account.
    return {screen.x - form.bounds().left, screen.y - form.bounds().top};
}

void HeadlessToolkit::setApplicationTitle(const std::string& title) {
    Toolkit::setApplicationTitle(title);
    titleLog.push_back(title);
}

void HeadlessToolkit::postMessage(Form& form, unsigned msg, std::intptr_t wParam,
                                  std::intptr_t lParam) {
    posted_.push_back({&form, msg, wParam, lParam});
}

void HeadlessToolkit::animateShow(Form& form, int ms) {
    animations.emplace_back(&form, ms);
    // The form is shown at once; ms is only logged.
    form.show();
}

void HeadlessToolkit::popupMenu(PopupMenu& menu, Point screen) {
    popups.emplace_back(&menu, screen);
}

void HeadlessToolkit::timerChanged(Timer& t) {
    // A timer is due one interval after the virtual now; a disabled timer or a zero interval takes
    // it off the schedule.
    if (t.enabled() && t.interval() > 0)
        due_[&t] = now_ + t.interval();
    else
        due_.erase(&t);
}

void HeadlessToolkit::timerDestroyed(Timer& t) {
    due_.erase(&t);
}

void HeadlessToolkit::formDestroyed(Form& f) {
    // Drops messages to the destroyed form so processMessages never reaches it.
    std::erase_if(posted_, [&](const PostedMessage& m) { return m.form == &f; });
}

bool HeadlessToolkit::isRunning(const Timer& t) const {
    return due_.count(const_cast<Timer*>(&t)) != 0;
}

void HeadlessToolkit::fire(Timer& t) {
    if (!t.enabled())
        return;
    // A manual tick restarts the interval from now.
    due_[&t] = now_ + t.interval();
    dispatch([&] { t.tick(); });
}

void HeadlessToolkit::advance(int ms) {
    long long end = now_ + ms;
    for (;;) {
        // The timer due first ticks first; ties in the order they were scheduled.
        auto next = std::min_element(due_.begin(), due_.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        });
        if (next == due_.end() || next->second > end)
            break;
        Timer* t = next->first;
        // The clock moves to the tick's time, so timers started during the tick are scheduled from
        // there.
        now_ = next->second;
        // At least 1 ms, so a zero interval cannot tick forever at the same time; with interval
        // 100, advance(250) from 0 ticks at 100 and 200, and the timer is next due at 300.
        next->second = now_ + std::max(1, t->interval());
        dispatch([&] { t->tick(); });
    }
    now_ = end;
}

void HeadlessToolkit::setNotificationIcon(Form& form, unsigned message, bool shown) {
    // Any earlier icon for the form is removed, so each form has at most one icon, and it is added
    // back only while shown and when a notification area exists.
    std::erase_if(notificationIcons, [&](const auto& icon) { return icon.first == &form; });
    if (shown && notificationArea)
        notificationIcons.emplace_back(&form, message);
}

} // namespace toolkit
