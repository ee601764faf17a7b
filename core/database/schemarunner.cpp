#include "core/database/schemarunner.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>
#include <QSet>

namespace gc::core {

namespace {

// "Drop" of an object that is not there: the step is done.
bool isDropOfMissing(const QString &sql, const QString &message)
{
    static const QRegularExpression drop(QStringLiteral(R"(^(DROP\s|ALTER\s+TABLE\s+\S+\s+DROP\s))"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!drop.match(sql).hasMatch())
        return false;
    return message.contains(QLatin1String("not found"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("does not exist"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("doesn't exist"), Qt::CaseInsensitive);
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
    gc::db::Statement s(transaction.connection(), &transaction);
    s.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1') FROM RDB$DATABASE"));
    s.scalar();
}

SchemaRunner::SchemaRunner(const SchemaTargets &targets) : targets_(targets) {}

bool SchemaRunner::execute(SchemaDb db, const QString &sql, bool strict, bool bulk)
{
    gc::db::Connection *c = targets_.get(db);
    if (!c) {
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
            gc::db::Statement s(*c, &t);
            s.setSql(sql);
            s.execute();
        }
        t.commit();
        ++result_.executed;
        return true;
    } catch (const gc::db::DatabaseError &e) {
        try {
            if (t.active())
                t.rollback();
        } catch (const gc::db::Error &) {
        }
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
    for (const QString &sql : SchemaCatalogue::of(current_).creationStatements())
        execute(current_, sql, false, false);
    result_.ignored.resize(before);
}

void SchemaRunner::directive(const QString &line, bool *strict, bool *bulk)
{
    const QString body = line.mid(2).trimmed();
    if (body == QLatin1String("strict")) {
        *strict = true;
        return;
    }
    if (body == QLatin1String("bulk")) {
        *bulk = true;
        return;
    }
    if (!body.startsWith(QLatin1Char('@')))
        return;   // an ordinary comment
    const QString name = body.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const QString arg = body.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty);
    const bool isStrict = *strict || allStrict_;
    if (name == QLatin1String("@step")) {
        step_ = arg.toInt();
        if (onStep)
            onStep(step_);
        return;
    }
    if (name == QLatin1String("@on")) {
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
    if (name == QLatin1String("@install")) {
        const QString sql = SchemaCatalogue::of(current_).object(arg);
        if (sql.isEmpty())
            throw gc::db::UsageError(QStringLiteral("Objet inconnu des scripts de création : %1").arg(arg));
        execute(current_, sql, isStrict, false);
    } else if (name == QLatin1String("@add-column")) {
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
        throw gc::db::UsageError(QStringLiteral("Directive inconnue dans un script : %1").arg(line));
    }
}

SchemaRunResult SchemaRunner::run(const QString &scriptText, const QString &section)
{
    result_ = {};
    current_ = SchemaDb::Gestion;
    step_ = 0;
    bool inSection = section.isEmpty();
    bool strict = false;
    bool bulk = false;
    for (const ScriptItem &item : parseScript(scriptText)) {
        for (const QString &line : item.directives) {
            if (line.mid(2).trimmed().startsWith(QLatin1String("@section "))) {
                inSection = section.isEmpty() || line.mid(2).trimmed().section(QLatin1Char(' '), 1, 1) == section;
                continue;
            }
            if (inSection)
                directive(line, &strict, &bulk);
        }
        if (!item.sql.isEmpty() && inSection) {
            execute(current_, item.sql, strict || allStrict_, bulk);
            strict = bulk = false;
        }
    }
    return result_;
}

} // namespace gc::core
