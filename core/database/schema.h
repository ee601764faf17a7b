#pragma once
// The schema scripts built into the program: the creation scripts of the four databases and
// the scripts of the update run, the recomputations and the open-time column repair.
//
// Every object is defined once, by its creation statement. The creator runs the creation
// statements; the update run and the column repair name objects and columns and take their
// statements from the same place (see SchemaCatalogue).

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace gc::core {

// The databases of an installation, as the scripts name them ("-- @on gestion").
enum class SchemaDb { Gestion, Users, Params, Sysco };

QString schemaDbName(SchemaDb db); // "gestion", "users", ...
bool schemaDbFromName(const QString &name, SchemaDb *db);

// One statement of a script with the directive comments that stand before it.
// A trailing item holds the directives after the last statement and no SQL.
struct ScriptItem {
    QStringList directives; // comment lines, trimmed, "--" included
    QString sql;            // without its terminator and leading comments
};

// Cuts a script with the data layer's splitter (SET TERM honoured) and keeps, for each
// statement, the comment lines found between it and the previous one.
std::vector<ScriptItem> parseScript(const QString &text);

// The text of a built-in script, by its path under the schema folder
// ("gestion/03_tables.sql"). Throws gc::db::UsageError when there is none.
QString schemaScript(const QString &relativePath);

// The creation statements of one database and what can be found in them.
class SchemaCatalogue {
public:
    struct Column {
        QString name;       // upper case
        QString definition; // the column's line, without its trailing comma
    };

    // The catalogue of a database, parsed once per process.
    static const SchemaCatalogue &of(SchemaDb db);

    // Every creation statement in file order, seed excluded.
    const QStringList &creationStatements() const { return creation_; }
    // The seed statements (with :PARAMETERS bound by the creator).
    const QStringList &seedStatements() const { return seed_; }

    // The creation statement of an object found by the head of its statement; empty if none.
    QString object(const QString &name) const;
    bool hasObject(const QString &name) const;
    // Tables in creation order with their columns in table order.
    const std::vector<std::pair<QString, std::vector<Column>>> &tables() const { return tables_; }
    // "ALTER TABLE T ADD <definition>"; empty when the table or column is unknown.
    QString addColumnStatement(const QString &table, const QString &column) const;

    // The object name that the head of a creation statement defines; empty for others.
    static QString objectName(const QString &statement);

private:
    explicit SchemaCatalogue(SchemaDb db);
    QStringList creation_;
    QStringList seed_;
    std::map<QString, QString> objects_;
    std::vector<std::pair<QString, std::vector<Column>>> tables_;
};

} // namespace gc::core
