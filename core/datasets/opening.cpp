// Opening of a company folder (TData1::TableOpen): every dataset in its order, with the open-time
// column repair of the datasets whose columns later releases added.

#include "core/data.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/database/schema.h"
#include "core/database/schemarunner.h"
#include "core/datasets/query_p.h"
#include "core/privacy.h"
#include "platform/db/errors.h"

#include <QDate>

namespace gc::core {

using gc::db::Dataset;
using gc::db::Value;

namespace {

struct RepairStep {
    SchemaDb db = SchemaDb::Gestion;
    QString sql;
};

// The statements of one section of the repair script, its directives resolved against the
// creation scripts (the single definition of every column and object).
std::vector<RepairStep> repairSteps(const QString &section)
{
    static const std::vector<ScriptItem> items =
        parseScript(schemaScript(QStringLiteral("gestion/update/column_repair.sql")));
    std::vector<RepairStep> out;
    QString current;
    SchemaDb db = SchemaDb::Gestion;
    auto take = [&](const QString &sql) {
        if (current.compare(section, Qt::CaseInsensitive) == 0 && !sql.trimmed().isEmpty())
            out.push_back({db, sql});
    };
    for (const ScriptItem &item : items) {
        for (const QString &line : item.directives) {
            const QString d = line.mid(2).trimmed();
            const QString word = d.section(QLatin1Char(' '), 0, 0);
            const QString arg = d.section(QLatin1Char(' '), 1).trimmed();
            if (word == QLatin1String("@section")) {
                current = arg;
                db = SchemaDb::Gestion;
            } else if (word == QLatin1String("@on")) {
                schemaDbFromName(arg, &db);
            } else if (word == QLatin1String("@add-column")) {
                take(SchemaCatalogue::of(db).addColumnStatement(arg.section(QLatin1Char('.'), 0, 0),
                                                                arg.section(QLatin1Char('.'), 1)));
            } else if (word == QLatin1String("@install")) {
                take(SchemaCatalogue::of(db).object(arg));
            }
        }
        take(item.sql);
    }
    return out;
}

} // namespace

int TData1::runRepairSection(const QString &section, int only)
{
    SchemaTargets targets;
    targets.gestion = &FBConnection1;
    targets.params = &PARAMSConnection;
    SchemaRunner runner(targets);
    const std::vector<RepairStep> steps = repairSteps(section);
    for (int i = 0; i < int(steps.size()); ++i) {
        if (only >= 0 && i != only)
            continue;
        try {
            // Its own transaction, committed: the datasets see the new column at their next open.
            runner.execute(steps[size_t(i)].db, steps[size_t(i)].sql, false, false);
        } catch (const gc::db::Error &) {
            // A repair statement may fail (the column is already there): ignored.
        }
    }
    return int(steps.size());
}

void TData1::openPatternA(Dataset &dataset, const QString &section)
{
    datasets::openRepairing(dataset, [&] { runRepairSection(section); });
}

void TData1::openPatternB(Dataset &dataset, const QString &section)
{
    const int rungs = int(repairSteps(section).size());
    for (int i = 0; i < rungs; ++i) {
        try {
            dataset.open();
        } catch (const gc::db::Error &) {
            runRepairSection(section, i);
        }
    }
    dataset.open();
}

void TData1::gaugeStep()
{
    if (TablesOpened == 0 && host_.advanceGauge)
        host_.advanceGauge();
}

void TData1::openStep(Dataset &dataset)
{
    gaugeStep();
    dataset.open();
}

void TData1::TableOpen()
{
    // 1. Private sales: the user sees only their own documents, and a party's account lists only
    // the sales and customer payments they entered (its balances, read from the whole account,
    // stay whole).
    const SalesPrivacy privacy = SalesPrivacy::of(*this);
    VENTES.setSqlFilter(privacy.ownRows(QStringLiteral("B")));
    privacy.bind(VENTES);
    TR_BONS.setSqlFilter(privacy.condition(QStringLiteral("B")));
    privacy.bind(TR_BONS);

    openPatternA(TR_BONS, QStringLiteral("TR_BONS")); // 2
    openPatternB(TR_LIG, QStringLiteral("TR_LIG"));   // 3
    OpenSociete();                                    // 4
    normaliseSociete();                               // 5

    for (Dataset *ds : {&ACH_LIG, &VEN_LIG, &DETA_LIG, &TR_LIG}) // 6
        ds->setIndexFieldNames(QStringLiteral("TRIE"));

    for (Dataset *ds : {&USERS, &MODE_REG, &REGIONS}) // 7
        openStep(*ds);

    gaugeStep(); // 8
    openPatternA(TIERS, QStringLiteral("TIERS"));

    for (Dataset *ds : {&FOURNIS, &FAMILS1, &FAMILS2}) // 9
        openStep(*ds);

    gaugeStep(); // 10
    openPatternA(ARTICLES, QStringLiteral("ARTICLES"));

    gaugeStep(); // 11
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ART_LIG.active())
            break;
        try {
            ART_LIG.open();
        } catch (const gc::db::Error &) {
            runRepairSection(QStringLiteral("ART_LIG"));
        }
    }

    gaugeStep(); // 12
    openPatternA(BCM, QStringLiteral("SIDE_DOCUMENTS"));
    for (Dataset *ds : {&BCM_LIG, &BLV, &BLV_LIG, &DEVIS, &DEVIS_LIG})
        openStep(*ds);

    gaugeStep(); // 13
    openPatternA(PARAMS, QStringLiteral("PARAMS"));

    runRepairSection(QStringLiteral("BCM")); // 14

    openStep(ACHATS); // 15
    gaugeStep();
    openPatternB(ACH_LIG, QStringLiteral("TR_LIG"));

    for (Dataset *ds : {&PROD, &PROD_LIG, &PROD_IN}) // 16
        openStep(*ds);

    gaugeStep(); // 17
    openPatternB(WEB_ORDERS, QStringLiteral("WEB_ORDERS"));

    // 18. Open web orders; a user other than an administrator sees those assigned to nobody
    // or to them.
    const QString open =
        QStringLiteral("(STATUS='pending' or STATUS='order_handling' or STATUS='order_handling_accepted')");
    const QString mine = QStringLiteral("(COALESCE(USER_ID2,0)=0 OR USER_ID2=:CUR_USER_ID)");
    if (fromCode<UserType>(hostInt(host_.currentUserType)) == UserType::Administrator) {
        WEB_ORDERS.setSqlFilter(open);
        ORDERS.setSqlFilter(QString());
    } else {
        for (Dataset *ds : {&WEB_ORDERS, &ORDERS})
            ds->setParam(QStringLiteral("CUR_USER_ID"), hostInt(host_.currentUserId));
        WEB_ORDERS.setSqlFilter(open + QStringLiteral(" AND ") + mine);
        ORDERS.setSqlFilter(mine);
    }
    for (Dataset *ds : {&WEB_ORDERS, &ORDERS, &WEB_ORDERS_LIG, &ORDERS_LIG})
        openStep(*ds);

    gaugeStep(); // 19
    openPatternB(VENTES, QStringLiteral("VENTES"));

    for (Dataset *ds : {&VEN_LIG, &DETAILS, &DETA_LIG, &ANNEXE, &ANX_LIG}) // 20
        openStep(*ds);
    gaugeStep();

    TablesOpened = 1; // 21

    // 22. Today's parts, the year being the fiscal year.
    const QDate today = QDate::currentDate();
    const int year = SOCIETE.isEmpty() ? today.year() : Company(*this).fiscalYear();
    if (host_.setToday)
        host_.setToday(year, today.month(), today.day());
    FiscalStart = QDate(year, 1, 1);

    // 23. Movements with prices as entered (0) or after discount (1).
    const Value anim = Company(*this).value(CompanySetting::ANIM);
    if (!anim.isNull() && anim.toInt() == 0)
        MVM.setSql(MVM1.sql());
    else if (!anim.isNull() && anim.toInt() == 1)
        MVM.setSql(MVM2.sql());

    IBCAlerter1.start(); // 24
    IBCAlerter2.start();
}

} // namespace gc::core
