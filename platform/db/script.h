#pragma once
// A script: SQL text held as lines, split into statements and run one after another,
// followed by a list of parameterised statements whose values are bound (data values never
// go into the text).
//
// The splitter cuts on ";" outside quotes, comments and PSQL bodies (CREATE [OR ALTER]
// PROCEDURE / TRIGGER / FUNCTION / PACKAGE, EXECUTE BLOCK), and honours isql's
// "SET TERM x ;".

#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace gc::db {

class Connection;
class Transaction;

// "it's" -> "'it''s'": the rare literal that must be written into SQL text.
QString quoteSqlString(const QString &text);

class Script {
public:
    enum class Mode {
        Whole,        // stop at the first failure and throw the engine's error
        IgnoreErrors, // run every statement; failures are recorded, not thrown
        Atomic,       // one transaction without auto-commit: all or nothing
    };

    struct Failure {
        int index = 0; // position among the statements run (0-based)
        QString statement;
        QString message;
        int sqlCode = 0;
        long gdsCode = 0;
    };

    struct Result {
        int executed = 0;              // statements that succeeded
        std::vector<Failure> failures; // IgnoreErrors only
        bool ok() const { return failures.empty(); }
    };

    using Params = std::vector<std::pair<QString, Value>>;

    Script() = default;

    void clear();                      // lines and parameterised statements
    void add(const QString &line);     // one line of text
    void setText(const QString &text); // replaces everything
    QString text() const;              // the lines, joined by "\n"
    const QStringList &lines() const;

    // A statement with named parameters and their values, run after the text.
    void addStatement(const QString &sql, const Params &params = {});

    struct Bound {
        QString sql;
        Params params;
    };
    // The parameterised statements, in the order they run.
    const std::vector<Bound> &statements() const { return bound_; }

    // Runs after each successful execution.
    std::function<void()> afterExecute;

    // The transaction defaults to the connection's default one.
    Result execute(Connection &connection, Mode mode = Mode::Whole, Transaction *transaction = nullptr);

    // The statements of a text, in order, without their terminators.
    static QStringList split(const QString &text);

private:
    QStringList lines_;
    std::vector<Bound> bound_;
};

} // namespace gc::db
