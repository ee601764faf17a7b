/*
 * Runs a schema script item by item: the directives before a statement set the runner's state or
 * start work of their own, then the statement runs on the current database. run() resets that
 * state and feeds directive(), which takes creation statements from SchemaCatalogue by name. The
 * changes both lead to go through execute(), which counts successes and records tolerated failures
 * in result_. Order matters in a script: @on, strict and bulk act on what follows them. Before a
 * constraint is installed, its statement and the system tables are reduced to the same text form
 * and compared.
 */
#include "core/database/schemarunner.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace gc::core {

namespace {

// "Drop" of an object that is not there: the step is done.
bool isDropOfMissing(const QString &sql, const QString &message)
{
    static const QRegularExpression drop(QStringLiteral(R"(^(DROP\s|ALTER\s+TABLE\s+\S+\s+DROP\s))"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The statement is tested as well as the message: a CREATE that fails because something it
    // refers to was not found is a real failure.
    if (!drop.match(sql).hasMatch())
        return false;
    return message.contains(QLatin1String("not found"), Qt::CaseInsensitive)
           || message.contains(QLatin1String("does not exist"), Qt::CaseInsensitive)
           || message.contains(QLatin1String("doesn't exist"), Qt::CaseInsensitive);
}

// A constraint as the creation scripts write it ("ALTER TABLE T ADD CONSTRAINT N FOREIGN KEY
// (C) REFERENCES R (K) ON UPDATE .. ON DELETE ..", "... UNIQUE (C)"), in the form
// constraintInDatabase() gives; empty for any other statement.
QString constraintOfStatement(const QString &sql)
{
    // Groups: 1 table, 2 kind, 3 columns, 4 referenced table, 5 referenced columns, 6 the rest,
    // where the ON rules stand. "ALTER TABLE A ADD CONSTRAINT N FOREIGN KEY (C) REFERENCES R (K)
    // ON DELETE CASCADE" becomes "FOREIGN KEY|A|C|R|K|RESTRICT|CASCADE". The constraint's own name
    // is left out, as the caller looks it up by that name.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ADD\s+CONSTRAINT\s+\w+\s+(FOREIGN\s+KEY|UNIQUE|PRIMARY\s+KEY)\s*)"
                       R"(\(([^)]*)\)(?:\s*REFERENCES\s+(\w+)\s*\(([^)]*)\))?(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return {};
    // "c , d" becomes "C,D". The order is kept, because the database side lists columns by their
    // position in the index.
    auto list = [](const QString &columns) {
        QStringList out;
        for (const QString &c : columns.split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << c.trimmed().toUpper();
        return out.join(QLatin1Char(','));
    };
    auto rule = [&](const char *on) {
        static const QString names[] = {QStringLiteral("CASCADE"), QStringLiteral("SET NULL"),
                                        QStringLiteral("SET DEFAULT")};
        const QRegularExpression r(
            QStringLiteral("ON\\s+%1\\s+(CASCADE|SET\\s+NULL|SET\\s+DEFAULT)").arg(QLatin1String(on)),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch rm = r.match(m.captured(6));
        // A missing rule and NO ACTION both read as RESTRICT, the same value
        // constraintInDatabase() gives them; the two must stay in step or equal constraints would
        // look different.
        if (!rm.hasMatch())
            return QStringLiteral("RESTRICT");
        // simplified() turns "SET", a line break and "NULL" into "SET NULL", so layout does not
        // affect the comparison.
        const QString found = rm.captured(1).simplified().toUpper();
        for (const QString &n : names)
            if (n == found)
                return n;
        return QStringLiteral("RESTRICT");
    };
    QString kind = m.captured(2).simplified().toUpper();
    QStringList parts {kind, m.captured(1).toUpper(), list(m.captured(3))};
    if (kind == QLatin1String("FOREIGN KEY"))
        parts << m.captured(4).toUpper() << list(m.captured(5)) << rule("UPDATE") << rule("DELETE");
    return parts.join(QLatin1Char('|'));
}

// The constraint `name` of the database in the form of constraintOfStatement(); empty when
// the database has none of that name.
QString constraintInDatabase(gc::db::Connection &c, const QString &name)
{
    c.ensureConnected();
    gc::db::Transaction t(c);
    t.setReadOnly(true);
    // The columns of a constraint are those of the index behind it, read in key order within the
    // same read-only transaction.
    auto segments = [&](const QString &index) {
        gc::db::Statement s(c, &t);
        s.setSql(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :I"
                                " ORDER BY RDB$FIELD_POSITION"));
        s.setParam(QStringLiteral("I"), index);
        s.open();
        QStringList out;
        while (s.fetch())
            out << s.value(0).toString();
        return out.join(QLatin1Char(','));
    };
    gc::db::Statement s(c, &t);
    // The outer joins keep the row of a primary key or unique constraint, which has no reference.
    // For a foreign key, RU is the key it points to and gives the referenced table and index.
    s.setSql(QStringLiteral(
        "SELECT TRIM(RC.RDB$CONSTRAINT_TYPE), TRIM(RC.RDB$RELATION_NAME), TRIM(RC.RDB$INDEX_NAME),"
        " TRIM(RU.RDB$RELATION_NAME), TRIM(RU.RDB$INDEX_NAME), TRIM(REF.RDB$UPDATE_RULE), TRIM(REF.RDB$DELETE_RULE)"
        " FROM RDB$RELATION_CONSTRAINTS RC"
        " LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME"
        " LEFT JOIN RDB$RELATION_CONSTRAINTS RU ON RU.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ"
        " WHERE RC.RDB$CONSTRAINT_NAME = :N"));
    // The engine stores unquoted names in upper case.
    s.setParam(QStringLiteral("N"), name.toUpper());
    s.open();
    if (!s.fetch())
        return {};
    QStringList row;
    // The values are copied out so that the cursor can be closed before segments() opens its own
    // statements.
    for (int i = 0; i < 7; ++i)
        row << s.value(i).toString();
    s.close();
    QStringList parts {row[0], row[1], segments(row[2])};
    if (row[0] == QLatin1String("FOREIGN KEY")) {
        auto rule = [](const QString &r) {
            return r == QLatin1String("NO ACTION") || r.isEmpty() ? QStringLiteral("RESTRICT") : r;
        };
        // The parts must follow the order used in constraintOfStatement(), since the two results
        // are compared as whole strings.
        parts << row[3] << segments(row[4]) << rule(row[5]) << rule(row[6]);
    }
    return parts.join(QLatin1Char('|'));
}

} // namespace

gc::db::Connection *SchemaTargets::get(SchemaDb db) const
{
    switch (db) {
    case SchemaDb::Gestion: return gestion;
    case SchemaDb::Sysco: return sysco;
    case SchemaDb::Params: return params;
    case SchemaDb::Users: return users;
    }
    return nullptr;
}

void markBulkTransaction(gc::db::Transaction &transaction)
{
    // The variable lives in the engine's USER_TRANSACTION context and disappears with the
    // transaction, so it has to be set in the same transaction, before the work it covers.
    gc::db::Statement s(transaction.connection(), &transaction);
    s.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1') FROM RDB$DATABASE"));
    s.scalar();
}

// The connections are only pointed to: they belong to the caller and must outlive the runner.
SchemaRunner::SchemaRunner(const SchemaTargets &targets) : targets_(targets) { }

bool SchemaRunner::execute(SchemaDb db, const QString &sql, bool strict, bool bulk)
{
    gc::db::Connection *c = targets_.get(db);
    if (!c) {
        // A database without a connection counts as a failed statement: thrown when strict,
        // otherwise recorded with the current step.
        const QString message = QStringLiteral("Base de données « %1 » non ouverte").arg(schemaDbName(db));
        if (strict)
            throw gc::db::DatabaseError(message);
        result_.ignored.push_back({step_, sql, message});
        return false;
    }
    c->ensureConnected();
    gc::db::Transaction t(*c);
    try {
        if (bulk)
            markBulkTransaction(t);
        {
            // The inner block ends the statement's life before the commit.
            gc::db::Statement s(*c, &t);
            s.setSql(sql);
            s.execute();
        }
        t.commit();
        ++result_.executed;
        return true;
    } catch (const gc::db::DatabaseError &e) {
        // An error during the rollback is dropped so that the first error, the one that explains
        // the failure, is reported.
        try {
            if (t.active())
                t.rollback();
        } catch (const gc::db::Error &) { }
        // Tested before strict, so a strict drop of a missing object passes too. It returns true
        // but is not added to the executed count.
        if (isDropOfMissing(sql, e.message()))
            return true;
        if (strict)
            throw;
        result_.ignored.push_back({step_, sql, e.message()});
        return false;
    }
}

void SchemaRunner::addMissingColumns(bool strict)
{
    gc::db::Connection *c = targets_.get(current_);
    if (!c)
        return;
    c->ensureConnected();
    QSet<QString> tables;
    QSet<QString> columns;
    {
        // The existing columns are read in one go and the transaction is ended before the first
        // ALTER TABLE, which runs in its own. Columns are keyed as "TABLE.COLUMN", for example
        // "TIERS.NOM".
        gc::db::Transaction t(*c);
        gc::db::Statement s(*c, &t);
        s.setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS"
                                " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        s.open();
        while (s.fetch()) {
            const QString table = s.value(0).toString();
            tables.insert(table);
            columns.insert(table + QLatin1Char('.') + s.value(1).toString());
        }
        s.close();
        t.commit();
    }
    for (const auto &[table, cols] : SchemaCatalogue::of(current_).tables()) {
        // A table that does not exist is left to its creation statement; only existing tables are
        // completed.
        if (!tables.contains(table))
            continue;
        for (const SchemaCatalogue::Column &col : cols) {
            if (!columns.contains(table + QLatin1Char('.') + col.name))
                execute(current_, QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, col.definition), strict, false);
        }
    }
}

void SchemaRunner::installAll()
{
    // Objects that exist fail here by design; they are not reported.
    const std::size_t before = result_.ignored.size();
    // Strict is passed as false even under setAllStrict(), otherwise the first object already
    // present would stop the script.
    for (const QString &sql : SchemaCatalogue::of(current_).creationStatements())
        execute(current_, sql, false, false);
    // Cuts off what the loop added and keeps the failures recorded earlier in the run.
    result_.ignored.resize(before);
}

void SchemaRunner::directive(const QString &line, bool *strict, bool *bulk)
{
    const QString body = line.mid(2).trimmed();
    // The whole text must match, so "-- strict order matters" stays an ordinary comment.
    if (body == QLatin1String("strict")) {
        *strict = true;
        return;
    }
    if (body == QLatin1String("bulk")) {
        *bulk = true;
        return;
    }
    if (!body.startsWith(QLatin1Char('@')))
        return; // an ordinary comment
    const QString name = body.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const QString arg = body.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty);
    // Read before strict is reset below. The flag serves one directive or one statement, but
    // @step, @on and @action return before the reset, so a strict written above them still reaches
    // what follows.
    const bool isStrict = *strict || allStrict_;
    if (name == QLatin1String("@step")) {
        step_ = arg.toInt();
        if (onStep)
            onStep(step_);
        return;
    }
    if (name == QLatin1String("@on")) {
        // The choice holds until the next @on or the end of the run.
        if (!schemaDbFromName(arg, &current_))
            throw gc::db::UsageError(QStringLiteral("Base inconnue dans un script : %1").arg(arg));
        return;
    }
    if (name == QLatin1String("@action")) {
        if (onAction)
            onAction(arg, step_);
        return;
    }
    *strict = false;
    if (name == QLatin1String("@install") || name == QLatin1String("@replace")) {
        const QString sql = SchemaCatalogue::of(current_).object(arg);
        if (sql.isEmpty())
            throw gc::db::UsageError(QStringLiteral("Objet inconnu des scripts de création : %1").arg(arg));
        // A constraint already there as the creation scripts define it is left alone: adding or
        // dropping one needs the table to itself, which another workstation may be using.
        const QString wanted = constraintOfStatement(sql);
        if (!wanted.isEmpty()) {
            gc::db::Connection *c = targets_.get(current_);
            // Without a connection nothing is compared, and execute() below reports the missing
            // database.
            const QString present = c ? constraintInDatabase(*c, arg) : QString();
            if (present == wanted)
                return;
            // Only @replace drops a constraint that differs. Under @install it stays, and the ADD
            // then fails because the name is taken.
            if (!present.isEmpty() && name == QLatin1String("@replace")) {
                const QString table =
                    sql.section(QRegularExpression(QStringLiteral("\\s+")), 2, 2, QString::SectionSkipEmpty);
                // The drop is committed by itself before the creation statement runs, which frees
                // the name for it.
                execute(current_, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(table, arg), isStrict, false);
            }
        }
        execute(current_, sql, isStrict, false);
    } else if (name == QLatin1String("@add-column")) {
        // "TIERS.NOM" is cut at the dot into table and column.
        const QString sql = SchemaCatalogue::of(current_).addColumnStatement(arg.section(QLatin1Char('.'), 0, 0),
                                                                             arg.section(QLatin1Char('.'), 1, 1));
        if (sql.isEmpty())
            throw gc::db::UsageError(QStringLiteral("Colonne inconnue des scripts de création : %1").arg(arg));
        execute(current_, sql, isStrict, false);
    } else if (name == QLatin1String("@add-missing-columns")) {
        addMissingColumns(isStrict);
    } else if (name == QLatin1String("@install-all")) {
        installAll();
    } else {
        // An unknown @ word stops the script, so a misspelt directive is not passed over as a
        // comment. @section does not get here; run() handles it.
        throw gc::db::UsageError(QStringLiteral("Directive inconnue dans un script : %1").arg(line));
    }
}

int scriptStepCount(const QString &scriptText)
{
    int steps = 0;
    for (const ScriptItem &item : parseScript(scriptText))
        for (const QString &line : item.directives) {
            const QString body = line.mid(2).trimmed();
            // The highest number is taken, not a count: steps 1, 2 and 20 give 20. Sections play
            // no part, so steps of every section are considered.
            if (body.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty) == QLatin1String("@step"))
                steps = std::max(steps, body.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty).toInt());
        }
    return steps;
}

SchemaRunResult SchemaRunner::run(const QString &scriptText, const QString &section)
{
    // A runner can be used again: results, database and step start afresh, while setAllStrict()
    // and the callbacks stay as set.
    result_ = {};
    current_ = SchemaDb::Gestion;
    step_ = 0;
    // When a section is asked for, whatever stands before the first @section line is skipped.
    bool inSection = section.isEmpty();
    bool strict = false;
    bool bulk = false;
    for (const ScriptItem &item : parseScript(scriptText)) {
        for (const QString &line : item.directives) {
            // Handled here because it must be seen even while items are being skipped. With
            // "SOCIETE" asked for, "-- @section SOCIETE" turns execution on and "-- @section
            // TIERS" turns it off again.
            if (line.mid(2).trimmed().startsWith(QLatin1String("@section "))) {
                inSection = section.isEmpty() || line.mid(2).trimmed().section(QLatin1Char(' '), 1, 1) == section;
                continue;
            }
            // Directives outside the section have no effect, @on included: a section that works on
            // another database needs its own @on.
            if (inSection)
                directive(line, &strict, &bulk);
        }
        if (!item.sql.isEmpty() && inSection) {
            execute(current_, item.sql, strict || allStrict_, bulk);
            // strict and bulk cover this one statement; the next has to ask for them again. A
            // strict failure leaves through the exception, so no result is returned then.
            strict = bulk = false;
        }
    }
    return result_;
}

} // namespace gc::core
