/*
 * Implements the test desktop. Modal shows go to per-class scripts. Questions, input boxes and
 * file or folder dialogs take replies from one FIFO queue, in the order the test queued them. The
 * clock moves only through Sleep, Pause, ProcessMessages and AdvanceClock. The constructor
 * installs this object as the desktop and the destructor restores the previous one, so instances
 * must nest in stack order. A mismatch between what the code shows and what the test queued throws
 * EDesktopFailure, with a message naming the form or text.
 */
#include "platform/ui/testing/ScriptedDesktop.h"
#include <algorithm>

ScriptedDesktop::ScriptedDesktop() {
    previous_ = SetDesktop(this);
    // A fixed starting moment keeps Now() the same in every run.
    SetNow(EncodeDate(2024, 1, 15) + 10 * kOneHour);
}

ScriptedDesktop::~ScriptedDesktop() { SetDesktop(previous_); }

// A later registration for the same class replaces the earlier one.
void ScriptedDesktop::OnModal(const QString& className, Script script) { scripts_[className] = std::move(script); }
void ScriptedDesktop::ForgetModal(const QString& className) { scripts_.erase(className); }

void ScriptedDesktop::RunModal(TCustomForm* form) {
    QString cls = form->ClassName();
    ModalShows.append(cls);
    auto it = scripts_.find(cls);
    // The show is already recorded in ModalShows when this throws.
    if (it == scripts_.end()) throw EDesktopFailure(QStringLiteral("unexpected modal form %1").arg(ui::Describe(form)));
    Script script = it->second;  // a script may register others while it runs
    TDispatchLoopScope scope;    // the script is the form's modal loop
    script(*form);
    // A script that only set ModalResult gets CheckModalEnd dispatched here to end the form; a
    // form the script already ended, or one still at mrNone, skips this.
    if (!form->ModalEnded() && form->ModalResult != mrNone) Dispatch(form, [form] { form->CheckModalEnd(); });
    if (!form->ModalEnded())
        throw EDesktopFailure(QStringLiteral("modal form %1 is still open after its script").arg(ui::Describe(form)));
}

void ScriptedDesktop::ShowForm(TCustomForm* form) { Shows.append(form->ClassName()); }

// All reply kinds share answers_, so the order of Answer, AnswerInput, AnswerFile and similar
// calls must match the order in which the code under test asks.
void ScriptedDesktop::Answer(int answer, const QString& expectedText) {
    answers_.push_back(Reply{Reply::Message, false, answer, {}, expectedText});
}

void ScriptedDesktop::AnswerInput(const QString& text, const QString& expectedPrompt) {
    answers_.push_back(Reply{Reply::Input, false, 0, text, expectedPrompt});
}
void ScriptedDesktop::CancelInput() { answers_.push_back(Reply{Reply::Input, true, 0, {}, {}}); }
void ScriptedDesktop::AnswerFile(const QString& path) { answers_.push_back(Reply{Reply::File, false, 0, path, {}}); }
void ScriptedDesktop::CancelFile() { answers_.push_back(Reply{Reply::File, true, 0, {}, {}}); }
void ScriptedDesktop::AnswerFolder(const QString& path) { answers_.push_back(Reply{Reply::Folder, false, 0, path, {}}); }
void ScriptedDesktop::CancelFolder() { answers_.push_back(Reply{Reply::Folder, true, 0, {}, {}}); }

// Only the front reply is considered; a reply of another kind at the front fails the call rather
// than being skipped.
ScriptedDesktop::Reply ScriptedDesktop::TakeReply(Reply::Kind kind, const QString& what) {
    if (answers_.empty() || answers_.front().kind != kind) {
        // names is indexed by Reply::Kind, so its order must match the enum: Message, Input, File,
        // Folder.
        static const char* names[] = {"answer", "input", "file", "folder"};
        QString queued = answers_.empty() ? QStringLiteral("nothing queued")
                                          : QStringLiteral("next queued is a %1").arg(names[answers_.front().kind]);
        throw EDesktopFailure(QStringLiteral("no %1 queued for %2 (%3)").arg(names[kind], what, queued));
    }
    Reply r = answers_.front();
    answers_.pop_front();
    return r;
}

int ScriptedDesktop::Message(const TMessageRequest& request) {
    Shown s;
    s.Kind = request.KindText();
    s.Caption = request.Caption;
    s.Text = request.Text;
    s.Buttons = request.Answers();
    s.Question = request.IsQuestion();
    // okQueued covers an OK-only box for which the test queued IDOK explicitly; that reply is then
    // consumed like a question's.
    bool okQueued = !answers_.empty() && answers_.front().kind == Reply::Message &&
                    (answers_.front().answer == IDOK) && s.Buttons.size() == 1 && s.Buttons[0] == IDOK;
    // A non-question without a queued IDOK answers with its first button and consumes nothing,
    // e.g. an error box with buttons {IDOK} returns IDOK.
    if (!s.Question && !okQueued) {
        s.Result = s.Buttons.front();
        messages_.push_back(s);
        return s.Result;
    }
    // The message is recorded before TakeReply, so it appears in Messages() even when no reply was
    // queued and the call throws.
    messages_.push_back(s);
    Reply r = TakeReply(Reply::Message, QStringLiteral("the question \"%1\"").arg(request.Text));
    // expected is a substring test; a reply queued without expected text accepts any message.
    if (!r.expected.isEmpty() && !request.Text.contains(r.expected))
        throw EDesktopFailure(QStringLiteral("expected a message with \"%1\", got \"%2\"").arg(r.expected, request.Text));
    // The queued answer must be one of the box's buttons, e.g. IDYES fails against an OK/Cancel
    // box.
    if (std::find(s.Buttons.begin(), s.Buttons.end(), r.answer) == s.Buttons.end())
        throw EDesktopFailure(QStringLiteral("answer %1 is not a button of \"%2\"").arg(r.answer).arg(request.Text));
    messages_.back().Result = r.answer;
    return r.answer;
}

QStringList ScriptedDesktop::MessageTexts() const {
    QStringList out;
    for (const auto& m : messages_) out.append(m.Text);
    return out;
}

const ScriptedDesktop::Shown& ScriptedDesktop::LastMessage() const {
    if (messages_.empty()) throw EDesktopFailure(QStringLiteral("no message was shown"));
    return messages_.back();
}

void ScriptedDesktop::VerifyAllAnswered() const {
    if (!answers_.empty())
        throw EDesktopFailure(QStringLiteral("%1 queued answer(s) were not used").arg(answers_.size()));
}

std::optional<QString> ScriptedDesktop::Input(const QString& caption, const QString& prompt, const QString&) {
    Dialogs.push_back(DialogShown{QStringLiteral("input"), caption, prompt});
    Reply r = TakeReply(Reply::Input, QStringLiteral("the input box \"%1\"").arg(prompt));
    if (!r.expected.isEmpty() && !prompt.contains(r.expected))
        throw EDesktopFailure(QStringLiteral("expected an input box with \"%1\", got \"%2\"").arg(r.expected, prompt));
    // The prompt check runs first; CancelInput queues no expected text, so its reply always passes
    // that check.
    if (r.cancel) return std::nullopt;
    return r.text;
}

std::optional<QString> ScriptedDesktop::ChooseFile(FileDialogKind kind, TOpenDialog& dialog) {
    // The Prompt field records the dialog's filter here.
    Dialogs.push_back(DialogShown{kind == FileDialogKind::Open ? QStringLiteral("open") : QStringLiteral("save"),
                                  dialog.Title, dialog.Filter});
    Reply r = TakeReply(Reply::File, QStringLiteral("the file dialog \"%1\"").arg(dialog.Title));
    if (r.cancel) return std::nullopt;
    return r.text;
}

std::optional<QString> ScriptedDesktop::ChooseFolder(const QString& caption, const QString&) {
    Dialogs.push_back(DialogShown{QStringLiteral("folder"), caption, {}});
    Reply r = TakeReply(Reply::Folder, QStringLiteral("the folder dialog \"%1\"").arg(caption));
    if (r.cancel) return std::nullopt;
    return r.text;
}

bool ScriptedDesktop::ExecutePrintDialog(TPrintDialog&) {
    Dialogs.push_back(DialogShown{QStringLiteral("print"), {}, {}});
    // No queued reply is consumed; the test sets PrintDialogAnswer beforehand.
    return PrintDialogAnswer;
}

void ScriptedDesktop::ProcessMessages() {
    ++ProcessMessagesCount;
    // Sleep only moves clock_, so timers that fell due during a sleep fire here through
    // AdvanceClock(0). Called from a timer handler inside AdvanceClock, this only counts, so
    // timers never fire re-entrantly.
    if (!advancing_) AdvanceClock(0);
}

void ScriptedDesktop::AdvanceClock(int ms) {
    // Negative ms count as 0.
    qint64 target = clock_ + std::max(0, ms);
    // Only the outermost call clears advancing_, through Done's destructor, which also runs when a
    // timer handler throws.
    bool outer = !advancing_;
    advancing_ = true;
    struct Done {
        bool& flag;
        bool outer;
        ~Done() {
            if (outer) flag = false;
        }
    } done{advancing_, outer};
    for (;;) {
        // The earliest due timer fires first; ties in creation order.
        TTimer* next = nullptr;
        for (TTimer* t : TTimer::All()) {
            // Disabled timers, intervals of zero or less, and timers without a handler are never
            // fired.
            if (!t->Enabled() || t->Interval() <= 0 || !t->OnTimer) continue;
            if (t->DueMs() <= target && (!next || t->DueMs() < next->DueMs())) next = t;
        }
        if (!next) break;
        // Handlers see ClockMs() at their due time, and max keeps the clock from going back for
        // timers overdue since a Sleep. E.g. at clock 1000, AdvanceClock(500) with timers due at
        // 1200 and 1400 reads 1200 and then 1400 during the firings, and ends at 1500.
        clock_ = std::max(clock_, next->DueMs());
        // The scan repeats after each firing, so timers that a handler creates, re-arms or stops
        // are seen on the next pass.
        next->Fire();
    }
    // With no due timers the clock still ends exactly at target.
    clock_ = std::max(clock_, target);
}

void ScriptedDesktop::SetNow(TDateTime now) { SetDesktopClockBase(now); }
