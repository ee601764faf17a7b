/*
 * Turns the SQL scripts held as Qt resources under :/schema/ into statements and a searchable
 * catalogue for each database. SchemaCatalogue::of() builds a catalogue on first use: its
 * constructor lists the script files, reads and cuts each one, then files the statements as
 * creation or seed. Creation statements are also indexed by object name, and tables by column. A
 * catalogue does not change after that, so one instance serves the whole process. parseScript()
 * also serves the script runner, which needs the directive comments the catalogue ignores.
 */
#include "core/database/schema.h"

#include "platform/db/errors.h"
#include "platform/db/script.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <mutex>

namespace gc::core {

namespace {

// Position of the first character that is neither blank nor part of a comment.
qsizetype skipLeadingComments(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (text.mid(i, 2) == QLatin1String("--")) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            return i;
        }
    }
}

// Keeps every "--" line, ordinary remarks included; telling directives from remarks is left to the
// reader of the list.
void collectDirectives(QStringView gap, QStringList *out)
{
    for (QStringView line : gap.split(QLatin1Char('\n'))) {
        const QStringView t = line.trimmed();
        if (t.startsWith(QLatin1String("--")))
            out->append(t.toString());
    }
}

QStringList scriptFiles(SchemaDb db, bool seed)
{
    // The result holds paths relative to the schema folder, as schemaScript() takes them. Files
    // come in name order, which is the order their statements are catalogued and later run, so a
    // file must sort after those it depends on.
    QDir dir(QStringLiteral(":/schema/") + schemaDbName(db));
    QStringList out;
    for (const QString &f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        if (f.endsWith(QLatin1String("_seed.sql")) == seed)
            out.append(schemaDbName(db) + QLatin1Char('/') + f);
    }
    return out;
}

} // namespace

QString schemaDbName(SchemaDb db)
{
    // The name is both the database's folder under :/schema/ and the word a script writes after
    // @on.
    switch (db) {
    case SchemaDb::Gestion: return QStringLiteral("gestion");
    case SchemaDb::Users: return QStringLiteral("users");
    case SchemaDb::Params: return QStringLiteral("params");
    case SchemaDb::Sysco: return QStringLiteral("sysco");
    }
    return {};
}

bool schemaDbFromName(const QString &name, SchemaDb *db)
{
    // On a name that matches none, *db keeps its value.
    for (SchemaDb d : {SchemaDb::Gestion, SchemaDb::Users, SchemaDb::Params, SchemaDb::Sysco}) {
        if (name.compare(schemaDbName(d), Qt::CaseInsensitive) == 0) {
            *db = d;
            return true;
        }
    }
    return false;
}

std::vector<ScriptItem> parseScript(const QString &text)
{
    std::vector<ScriptItem> items;
    qsizetype pos = 0;
    for (const QString &stmt : gc::db::Script::split(text)) {
        // The splitter gives no positions, so each statement is looked up in the text again.
        // Searching from the end of the previous one keeps two identical statements apart, and
        // requires the splitter to return its text unchanged.
        const qsizetype at = text.indexOf(stmt, pos);
        if (at < 0)
            throw gc::db::UsageError(QStringLiteral("Instruction introuvable dans son script : %1").arg(stmt.left(60)));
        const qsizetype sqlStart = skipLeadingComments(stmt);
        ScriptItem item;
        // Comments may lie in the gap before the statement or at the head of the statement itself.
        // The gap is read first so that directives stay in script order.
        collectDirectives(QStringView(text).mid(pos, at - pos), &item.directives);
        collectDirectives(QStringView(stmt).left(sqlStart), &item.directives);
        item.sql = stmt.mid(sqlStart).trimmed();
        pos = at + stmt.size();
        if (!item.sql.isEmpty() || !item.directives.isEmpty())
            items.push_back(std::move(item));
    }
    ScriptItem tail;
    collectDirectives(QStringView(text).mid(pos), &tail.directives);
    if (!tail.directives.isEmpty())
        items.push_back(std::move(tail));
    return items;
}

QString schemaScript(const QString &relativePath)
{
    QFile f(QStringLiteral(":/schema/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        throw gc::db::UsageError(QStringLiteral("Script de schéma introuvable : %1").arg(relativePath));
    return QString::fromUtf8(f.readAll());
}

QString SchemaCatalogue::objectName(const QString &statement)
{
    // The patterns are tried in order and the first match gives the name: "CREATE UNIQUE
    // DESCENDING INDEX ix_a ON T (C)" gives IX_A. A constraint is filed under its own name, not
    // its table's.
    static const QRegularExpression heads[] = {
        QRegularExpression(QStringLiteral(R"(^CREATE\s+(?:DOMAIN|GENERATOR|SEQUENCE|TABLE)\s+("?\w+"?))"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^CREATE\s+(?:UNIQUE\s+)?(?:ASC\w*\s+|DESC\w*\s+)?INDEX\s+(\w+))"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^ALTER\s+TABLE\s+\w+\s+ADD\s+CONSTRAINT\s+(\w+))"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^CREATE\s+OR\s+ALTER\s+(?:PROCEDURE|TRIGGER|FUNCTION)\s+(\w+))"),
                           QRegularExpression::CaseInsensitiveOption),
    };
    // The patterns are anchored at the start, so a leading comment would hide the statement from
    // them.
    const QString s = statement.mid(skipLeadingComments(statement));
    for (const QRegularExpression &re : heads) {
        const QRegularExpressionMatch m = re.match(s);
        if (m.hasMatch()) {
            QString name = m.captured(1);
            name.remove(QLatin1Char('"'));
            return name.toUpper();
        }
    }
    return {};
}

SchemaCatalogue::SchemaCatalogue(SchemaDb db)
{
    static const QRegularExpression createTable(QStringLiteral(R"(^CREATE\s+TABLE\s+("?\w+"?)\s*\()"),
                                                QRegularExpression::CaseInsensitiveOption);
    for (const QString &file : scriptFiles(db, false)) {
        for (const ScriptItem &item : parseScript(schemaScript(file))) {
            if (item.sql.isEmpty())
                continue;
            creation_.append(item.sql);
            // When two statements define the same name, the later one is kept in objects_, while
            // creation_ holds both.
            const QString name = objectName(item.sql);
            if (!name.isEmpty())
                objects_[name] = item.sql;
            const QRegularExpressionMatch m = createTable.match(item.sql);
            if (!m.hasMatch())
                continue;
            // One column per line; table constraints start with CONSTRAINT.
            std::vector<Column> columns;
            const QStringList lines = item.sql.split(QLatin1Char('\n'));
            for (int i = 1; i < lines.size(); ++i) {
                QString line = lines[i].trimmed();
                if (line.endsWith(QLatin1Char(',')))
                    line.chop(1);
                line = line.trimmed();
                if (line.isEmpty() || line.startsWith(QLatin1String("--")) || line.startsWith(QLatin1Char(')'))
                    || line.startsWith(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive))
                    continue;
                QString col = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
                col.remove(QLatin1Char('"'));
                // The line "nom" VARCHAR(30), gives the name NOM and the definition "nom"
                // VARCHAR(30): quotes go from the name only, since the definition is put back into
                // SQL as written.
                columns.push_back({col.toUpper(), line});
            }
            QString table = m.captured(1);
            table.remove(QLatin1Char('"'));
            tables_.emplace_back(table.toUpper(), std::move(columns));
        }
    }
    for (const QString &file : scriptFiles(db, true)) {
        for (const ScriptItem &item : parseScript(schemaScript(file))) {
            if (!item.sql.isEmpty())
                seed_.append(item.sql);
        }
    }
}

const SchemaCatalogue &SchemaCatalogue::of(SchemaDb db)
{
    static std::mutex mutex;
    static std::map<SchemaDb, std::unique_ptr<SchemaCatalogue>> cache;
    // The lock is held while the catalogue is built, so a second caller waits for it instead of
    // parsing again. If the constructor throws, the slot stays empty and the next call tries
    // again.
    std::lock_guard lock(mutex);
    auto &slot = cache[db];
    if (!slot)
        slot.reset(new SchemaCatalogue(db));
    return *slot;
}

QString SchemaCatalogue::object(const QString &name) const
{
    const auto it = objects_.find(name.toUpper());
    return it == objects_.end() ? QString() : it->second;
}

bool SchemaCatalogue::hasObject(const QString &name) const { return objects_.count(name.toUpper()) > 0; }

QString SchemaCatalogue::addColumnStatement(const QString &table, const QString &column) const
{
    // Names are compared in upper case: "tiers" and "nom" give "ALTER TABLE TIERS ADD NOM
    // VARCHAR(30)" when that is the column's line.
    for (const auto &[t, columns] : tables_) {
        if (t != table.toUpper())
            continue;
        for (const Column &c : columns) {
            if (c.name == column.toUpper())
                return QStringLiteral("ALTER TABLE %1 ADD %2").arg(t, c.definition);
        }
    }
    return {};
}

} // namespace gc::core
