/*
 * Cuts SQL script text into statements one line at a time. ScriptReader keeps the unfinished lines
 * in lines_, then joins and retokenizes all of them after every added line. From the tokens it
 * decides whether they now form a statement: a plain one at a trailing ";" token, a block only at
 * a "/" line or at Finish. Finished statements queue in ready_, and Take hands them out oldest
 * first; SplitScript feeds each line and takes the statement right away.
 */
#include "erpdb/SqlScript.h"

#include "platform/db/SqlTokenizer.h"

namespace erpdb {

namespace {

// Index of the first token that is not white space or a comment; -1 when none.
int FirstSignificant(const std::vector<db::Token>& tokens, int from = 0) {
    for (int i = from; i < int(tokens.size()); ++i)
        if (!tokens[i].IsTrivia()) return i;
    return -1;
}

// After CREATE, an OR skips two tokens without checking the second, so "create or replace trigger"
// puts j on TRIGGER.
bool StartsBlock(const std::vector<db::Token>& tokens) {
    int i = FirstSignificant(tokens);
    if (i < 0) return false;
    if (tokens[i].IsWord("BEGIN") || tokens[i].IsWord("DECLARE")) return true;
    if (!tokens[i].IsWord("CREATE")) return false;
    int j = FirstSignificant(tokens, i + 1);
    if (j >= 0 && tokens[j].IsWord("OR")) {
        j = FirstSignificant(tokens, j + 1);            // REPLACE
        if (j >= 0) j = FirstSignificant(tokens, j + 1);
    }
    if (j < 0) return false;
    return tokens[j].IsWord("TRIGGER") || tokens[j].IsWord("PROCEDURE") || tokens[j].IsWord("FUNCTION")
        || tokens[j].IsWord("PACKAGE") || tokens[j].IsWord("TYPE");
}

}  // namespace

bool ScriptReader::AddLine(const QString& line) {
    ++lineNo_;
    // The "/" line still counts in lineNo_ but never joins the buffer.
    if (line.trimmed() == QLatin1String("/")) {
        // Runs what the buffer holds, block or not.
        return Complete();
    }
    if (lines_.isEmpty()) firstLine_ = lineNo_;
    lines_ << line;
    const QString text = lines_.join(QLatin1Char('\n'));
    const auto tokens = db::Tokenize(text);
    if (FirstSignificant(tokens) < 0) return false;
    if (StartsBlock(tokens)) return false;
    // A plain statement ends when its last token is a ";" (not one inside a
    // string or a comment).
    int last = -1;
    // Comments are not skipped here, so a line ending in "-- the end;" ends with a comment token
    // and closes nothing.
    for (int i = int(tokens.size()) - 1; i >= 0; --i)
        if (tokens[i].kind != db::TokenKind::Whitespace) { last = i; break; }
    if (last < 0 || !tokens[last].IsSymbol(";")) return false;
    ScriptStatement s;
    s.text = text.left(tokens[last].pos).trimmed();
    s.line = firstLine_;
    lines_.clear();
    ready_.push_back(s);
    return true;
}

bool ScriptReader::Complete() {
    const QString text = lines_.join(QLatin1Char('\n'));
    const auto tokens = db::Tokenize(text);
    const bool any = FirstSignificant(tokens) >= 0;
    const bool block = any && StartsBlock(tokens);
    ScriptStatement s;
    s.text = text.trimmed();
    s.line = firstLine_;
    s.block = block;
    lines_.clear();
    // The buffer was cleared above, so trailing blanks and comments are dropped.
    if (!any) return false;
    if (!block) {
        // "stmt;" followed by "/" never reaches here; a statement closed by "/"
        // alone may still carry its ";".
        int last = -1;
        for (int i = int(tokens.size()) - 1; i >= 0; --i)
            if (tokens[i].kind != db::TokenKind::Whitespace) { last = i; break; }
        if (last >= 0 && tokens[last].IsSymbol(";")) s.text = text.left(tokens[last].pos).trimmed();
    }
    ready_.push_back(s);
    return true;
}

bool ScriptReader::Finish() { return Complete(); }

ScriptStatement ScriptReader::Take() {
    ScriptStatement s = ready_.front();
    ready_.erase(ready_.begin());
    return s;
}

std::vector<ScriptStatement> SplitScript(const QString& script) {
    ScriptReader reader;
    std::vector<ScriptStatement> out;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Keeps the CR of CRLF input out of the statement texts.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (reader.AddLine(line)) out.push_back(reader.Take());
    }
    if (reader.Finish()) out.push_back(reader.Take());
    return out;
}

}  // namespace erpdb
