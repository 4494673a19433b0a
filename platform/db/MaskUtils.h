#pragma once
// Edit masks as fields and masked edits use them: "mask;save literals;blank",
// e.g. "99-9999-99.999.999/9999-99;0;_" or "!99/99/0000;1;_". Mask
// characters: L l (letter), A a (letter or digit), C c (any), 0 9 # (digit),
// upper case letters required and lower case optional; > < <> switch the
// letter case; \ takes the next character literally; : and / are the time
// and date separators; ! only chooses which side blanks go (ignored here).
#include <QString>

struct TMaskParts {
    QString mask;              // the first part
    bool saveLiterals = true;  // second part "0": values are stored without the literals
    QChar blank = '_';         // third part
};
TMaskParts ParseEditMask(const QString& editMask);

// A stored value shown through the mask ("35240612345678" with
// "99.999.999/9999-99;0;_" gives "35.240.612/3456-78"); missing characters are blanks.
QString FormatMaskText(const QString& editMask, const QString& value);
// What a masked text stores: without the literals when the mask says so,
// blanks dropped. An empty mask returns the text.
QString MaskTextToValue(const QString& editMask, const QString& text);
