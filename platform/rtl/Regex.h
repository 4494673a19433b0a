#pragma once
// Regular expressions over PCRE2 in UTF mode. Positions are 1-based
// character indexes into the QString, as TRegEx reports them.
#include <functional>
#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

enum TRegExOption : unsigned {
    roNone = 0,
    roIgnoreCase = 1,
    roMultiLine = 2,        // ^ and $ at line breaks
    roSingleLine = 4,       // . matches line breaks too
    roExtended = 8,         // blanks and # comments in the pattern are ignored
    roExplicitCapture = 16, // only named groups capture
};
using TRegExOptions = unsigned;

struct TGroup {
    bool Success = false;
    QString Value;
    int Index = 0; // 1-based; 0 when the group did not take part
    int Length = 0;
};

class TMatch;
class TRegEx;
struct TRegExAccess;

class TGroupCollection {
public:
    int Count() const { return int(groups_.size()); }
    // Index 0 is the whole match; an index past the groups gives an empty group.
    const TGroup& operator[](int index) const;
    // Throws Exception when the pattern has no group of that name.
    const TGroup& operator[](const QString& name) const;

private:
    friend struct TRegExAccess;
    std::vector<TGroup> groups_;
    std::shared_ptr<const void> code_;
};

class TMatch {
public:
    bool Success = false;
    QString Value;
    int Index = 0;
    int Length = 0;
    TGroupCollection Groups;
    // The next match in the same input, after this one.
    TMatch NextMatch() const;

private:
    friend struct TRegExAccess;
    std::shared_ptr<const TRegEx> regex_;
    QString input_;
    int nextStart_ = 0; // character offset where the search goes on
    bool lastEmpty_ = false;
};

using TMatchEvaluator = std::function<QString(const TMatch&)>;

class TRegEx {
public:
    // Throws Exception with PCRE2's text when the pattern does not compile.
    explicit TRegEx(const QString& pattern, TRegExOptions options = roNone);

    bool IsMatch(const QString& input) const;
    TMatch Match(const QString& input) const;
    std::vector<TMatch> Matches(const QString& input) const;
    // Every match replaced; the replacement may name groups as $1, ${1}, ${name}; $$ is a dollar.
    QString Replace(const QString& input, const QString& replacement) const;
    QString Replace(const QString& input, const TMatchEvaluator& evaluator) const;
    // The pieces between matches.
    QStringList Split(const QString& input) const;

    static bool IsMatch(const QString& input, const QString& pattern, TRegExOptions options = roNone);
    static TMatch Match(const QString& input, const QString& pattern, TRegExOptions options = roNone);
    static QString Replace(const QString& input, const QString& pattern, const QString& replacement,
                           TRegExOptions options = roNone);

    const QString& Pattern() const { return pattern_; }

private:
    friend class TMatch;
    TMatch MatchFrom(const QString& input, int start, bool notEmptyAtStart) const;

    QString pattern_;
    std::shared_ptr<const void> code_;
};
