#pragma once
// Splits SQL scripts the way SQL*Plus reads them: a statement ends with ";"
// at the end of a line, a PL/SQL block (BEGIN, DECLARE, CREATE TRIGGER ...)
// ends with a line that holds only "/".
#include <QString>
#include <QStringList>
#include <vector>

namespace erpdb {

struct ScriptStatement {
    QString text;   // without the closing ";" of a plain statement; a block keeps its "END;"
    int line = 0;   // first line of the statement, from 1
    bool block = false;
};

class ScriptReader {
public:
    // Feeds one line (without its line break). True when it completed a
    // statement, which Take() then hands out.
    bool AddLine(const QString& line);
    // Completes what is left at the end of the input; true when that was a statement.
    bool Finish();
    ScriptStatement Take();

private:
    bool Complete();
    QStringList lines_;
    int firstLine_ = 0;
    int lineNo_ = 0;
    std::vector<ScriptStatement> ready_;
};

std::vector<ScriptStatement> SplitScript(const QString& script);

}  // namespace erpdb
