#pragma once
// The desktop of tests: a script per form class runs each modal show, queued
// answers reply to questions, every message is recorded, and anything the
// test did not expect (a modal form without a script, a question without an
// answer) fails with the form's class or the message's text. Its clock only
// moves when the test (or a pause of the screen) moves it.
#include "platform/ui/Desktop.h"
#include "platform/ui/UserActions.h"
#include <deque>
#include <map>

class ScriptedDesktop : public Desktop {
public:
    // Installs itself as the desktop; the destructor puts the previous one back.
    ScriptedDesktop();
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // ---- modal forms ----
    using Script = std::function<void(TCustomForm& form)>;
    // Runs for every modal show of a form of that class name (exact, "TF_Pesquisa").
    // The script acts as the user and ends with a ModalResult or a close.
    void OnModal(const QString& className, Script script);
    template <class F> void OnModal(std::function<void(F&)> script) {
        OnModal(QString::fromLatin1(F::StaticClassName()),
                [script](TCustomForm& f) { script(dynamic_cast<F&>(f)); });
    }
    void ForgetModal(const QString& className);
    // Class names of the forms shown modally, in order.
    QStringList ModalShows;
    // Class names of the forms shown without a modal loop, in order.
    QStringList Shows;

    // ---- messages ----
    // The next question (a box with more than one button) gets this answer
    // (IDYES / mrYes ...); with expectedText, the question must contain it.
    // An OK-only box is answered by itself unless IDOK was queued for it.
    void Answer(int answer, const QString& expectedText = {});
    struct Shown {
        QString Kind;      // "warning", "error", "information", "confirmation" or ""
        QString Caption;
        QString Text;
        std::vector<int> Buttons;
        int Result = 0;
        bool Question = false;
    };
    const std::vector<Shown>& Messages() const { return messages_; }
    QStringList MessageTexts() const;
    const Shown& LastMessage() const;
    void ClearMessages() { messages_.clear(); }
    int PendingAnswers() const { return int(answers_.size()); }
    // Fails when queued answers were not used.
    void VerifyAllAnswered() const;

    // ---- input and file dialogs ----
    void AnswerInput(const QString& text, const QString& expectedPrompt = {});
    void CancelInput();
    void AnswerFile(const QString& path);
    void CancelFile();
    void AnswerFolder(const QString& path);
    void CancelFolder();
    struct DialogShown {
        QString Kind;   // "input", "open", "save", "folder"
        QString Caption;
        QString Prompt; // input prompt, file filter
    };
    std::vector<DialogShown> Dialogs;

    // ---- clock, cursor, clipboard ----
    // Moves the clock on; due timers fire in time order on the way.
    void AdvanceClock(int ms);
    // Day number that Now() gives at this moment.
    void SetNow(TDateTime now);
    std::vector<TCursor> CursorLog;
    int ProcessMessagesCount = 0;
    // Times the screen beeped.
    int Beeps = 0;
    QString Clipboard;

    // ---- Desktop ----
    void RunModal(TCustomForm* form) override;
    void ShowForm(TCustomForm* form) override;
    int Message(const TMessageRequest& request) override;
    std::optional<QString> Input(const QString& caption, const QString& prompt, const QString& value) override;
    std::optional<QString> ChooseFile(FileDialogKind kind, TOpenDialog& dialog) override;
    std::optional<QString> ChooseFolder(const QString& caption, const QString& start) override;
    // The print dialog is confirmed unless the test says otherwise.
    bool PrintDialogAnswer = true;
    bool ExecutePrintDialog(TPrintDialog& dialog) override;
    QString ClipboardText() override { return Clipboard; }
    void SetClipboardText(const QString& text) override { Clipboard = text; }
    void CursorChanged(TCursor cursor) override { CursorLog.push_back(cursor); }
    // Timers that became due (after a plain sleep) fire here.
    void ProcessMessages() override;
    qint64 ClockMs() override { return clock_; }
    void Sleep(int ms) override { clock_ += std::max(0, ms); }
    void Pause(int ms) override { AdvanceClock(ms); }
    void Beep() override { ++Beeps; }

private:
    struct Reply {
        enum Kind { Message, Input, File, Folder } kind;
        bool cancel = false;
        int answer = 0;
        QString text;
        QString expected;
    };
    Reply TakeReply(Reply::Kind kind, const QString& what);
    Desktop* previous_ = nullptr;
    std::map<QString, Script> scripts_;
    std::deque<Reply> answers_;
    std::vector<Shown> messages_;
    qint64 clock_ = 0;
    bool advancing_ = false;
};
