#include "core/rules/confirmation.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/database/numberingretry.h"
#include "core/rules/lineorder.h"
#include "core/schema/columns.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/hooks/prompt.h"

#include <map>
#include <memory>
#include <set>

namespace gc::core {

using gc::Money;
using gc::db::Dataset;
using gc::db::Field;

namespace {

Field &fieldOf(const Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)); }

Money moneyOf(const Dataset &ds, const char *name)
{
    Field *f = ds.findField(QString::fromLatin1(name));
    return f && ds.active() && !ds.isEmpty() ? f->asMoney() : Money();
}

// Errors of a re-read are not the user's concern; the answer says whether it was read.
bool refreshQuietly(Dataset &ds)
{
    try {
        ds.refresh();
        return ds.active();
    } catch (...) {
        return false;
    }
}

// The header's AV, which a line's post copies (the line rules' before-post); none when the
// lines have no master with that field.
const Field *headerAv(const Dataset &l)
{
    const gc::db::DataSource *master = l.masterSource();
    const Dataset *h = master ? master->dataset() : nullptr;
    return h && h->active() && !h->isEmpty() ? h->findField(tbl::Bons::Av) : nullptr;
}

// A line numbered `n` already, with its document's AV, is left as it is: its post would write
// the same values, which the line triggers leave alone, and still cost a statement, a commit and
// a re-read, each a round trip through a server.
bool alreadyNumbered(const Dataset &l, int n, const Field *av)
{
    const Field &trie = fieldOf(l, tbl::BonsLig::Trie);
    const Field *lineAv = l.findField(tbl::BonsLig::Av);
    return av && lineAv && !trie.isNull() && trie.asInteger() == n && lineAv->value() == av->value();
}

// The confirmation's writes, kept prepared on their connection from one document to the next
// (a prepare is a round trip through a server): let go when the connection closes or loses its
// attachment, and prepared again after a definition statement.
gc::db::Statement &keptStatement(gc::db::Connection &c, const QString &sql)
{
    struct Kept {
        std::uint64_t epoch = 0;
        std::unique_ptr<gc::db::Statement> statement;
    };
    static std::map<std::pair<const gc::db::Connection *, QString>, Kept> kept;
    static std::set<const gc::db::Connection *> watched;
    if (watched.insert(&c).second) {
        const auto drop = [key = &c] { std::erase_if(kept, [key](const auto &k) { return k.first.first == key; }); };
        QObject::connect(&c, &gc::db::Connection::aboutToClose, drop);
        QObject::connect(&c, &gc::db::Connection::attachmentLost, drop);
        QObject::connect(&c, &QObject::destroyed, [key = &c] { watched.erase(key); });
    }
    Kept &k = kept[{&c, sql}];
    if (!k.statement || k.epoch != gc::db::statementEpoch()) {
        k.statement = std::make_unique<gc::db::Statement>(c);
        k.statement->setSql(sql);
        k.epoch = gc::db::statementEpoch();
    }
    return *k.statement;
}

} // namespace

void postLine(Dataset &l)
{
    if (!l.isEditing())
        return;
    try {
        if (!l.post())
            l.cancel();
    } catch (...) {
        try {
            l.cancel();
        } catch (...) { }
        throw;
    }
}

bool numberLinesForConfirmation(TData1 &data, Dataset &l, const LineNumbering &how, bool *asStored)
{
    bool stored = refreshQuietly(l);
    if (asStored)
        *asStored = false;
    const QString before = l.indexFieldNames();
    const LineOrder order = lineOrder(data);
    if (order != LineOrder::Entered)
        l.setIndexFieldNames(lineOrderIndex(order));
    bool stopped = false;
    {
        gc::db::HandlerGuard afterPost(l.afterPost);
        const Field *av = headerAv(l);
        int n = 0;
        l.first();
        while (!l.eof()) {
            const bool numbered = alreadyNumbered(l, ++n, av);
            if (!numbered) {
                l.edit();
                fieldOf(l, tbl::BonsLig::Trie).setAsInteger(n);
                stored = false;
                postLine(l);
            }
            if (how.stockAndQuota) {
                // The article's stock with the document's lines out: below zero, a folder that
                // forbids a negative stock keeps the document unconfirmed; one that allows it
                // says so and confirms.
                Field *s2 = l.findField(QStringLiteral("STOCK2"));
                if (s2 && !s2->isNull() && s2->asFloat() < 0) {
                    const QString what = QStringLiteral("ATTENTION: Stock Négatif\rLe stock de « %1 » passe à %2.")
                                             .arg(fieldOf(l, tbl::Articles::Design).asString(),
                                                  Money::fromLongDouble(s2->asFloat()).toShortString());
                    if (!Company(data).negativeStockAllowed()) {
                        gc::hooks::showError(what + QStringLiteral("\rLe bon n'est pas validé."));
                        stopped = true;
                        break;
                    }
                    gc::hooks::showNotice(what + QStringLiteral("\rLe bon est validé."));
                }
            }
            if (how.stockAndQuota) {
                const Money quota = moneyOf(l, tbl::Articles::Quota);
                if (quota > Money() && moneyOf(l, tbl::BonsLig::Quantite) > quota) {
                    gc::hooks::showError(QStringLiteral("ATTENTION: vous avez déppassé le Quota autorisé à: ")
                                         + quota.toShortString());
                    if (!how.administrator && data.BlockOverQuota != 0) {
                        stopped = true;
                        break;
                    }
                }
            }
            l.next();
        }
    }
    if (stopped) {
        l.setIndexFieldNames(before);
        return false;
    }
    l.setIndexFieldNames(QStringLiteral("TRIE;LIG_ID"));
    if (asStored)
        *asStored = stored;
    return true;
}

void giveExpiryDatesToArticles(TData1 &data, Dataset &l)
{
    refreshQuietly(l);
    l.first();
    while (!l.eof()) {
        Field *ddp2 = l.findField(tbl::BonsLig::Ddp2);
        if (ddp2 && !ddp2->isNull() && !ddp2->asString().isEmpty()
            && data.ARTICLES.locate(tbl::Articles::ArtId, fieldOf(l, tbl::BonsLig::ArtId).value())) {
            Dataset &a = data.ARTICLES;
            a.edit();
            fieldOf(a, tbl::Articles::Ddp).setValue(ddp2->value());
            a.post();
        }
        l.next();
    }
}

namespace {

int headerInteger(const Dataset &h, const char *column)
{
    Field *f = h.findField(QString::fromLatin1(column));
    return f && h.active() && !h.isEmpty() ? int(f->asInteger()) : 0;
}

bool confirmedWithNumber(const Dataset &h)
{
    return headerInteger(h, tbl::Bons::Ok) == 1 && !fieldOf(h, tbl::Bons::BonNum).isNull()
           && headerInteger(h, tbl::Bons::BonNum) != 0;
}

// Runs the kept statement `sql` on the document `id` in `t`, the attempt's transaction, which
// the statement keeps only for this run.
void runOnDocument(gc::db::Connection &c, gc::db::Transaction &t, const QString &sql, int id)
{
    gc::db::Statement &s = keptStatement(c, sql);
    s.setTransaction(&t);
    struct Back {
        gc::db::Statement &s;
        ~Back() { s.setTransaction(nullptr); }
    } back {s};
    s.setParam(QStringLiteral("BON_ID"), id);
    s.execute();
}

// Numbers the document `id` (OK = 1), and with `dateLines` gives its lines its stored date, in
// one transaction run again when a concurrent confirmation took the number.
void numberDocument(TData1 &data, int id, bool dateLines)
{
    gc::db::Connection &c = data.FBConnection1;
    runWithNumberingRetry(c, [&](gc::db::Transaction &t) {
        runOnDocument(c, t, QStringLiteral("UPDATE BONS SET OK = 1 WHERE BON_ID = :BON_ID"), id);
        if (dateLines)
            runOnDocument(c, t,
                          QStringLiteral("UPDATE BONS_LIG G SET G.BON_DATE = "
                                         "(SELECT B.BON_DATE FROM BONS B WHERE B.BON_ID = G.BON_ID)\n"
                                         "WHERE G.BON_ID = :BON_ID"),
                          id);
    });
}

} // namespace

void confirmDocument(TData1 &data, const Dataset &h)
{
    if (confirmedWithNumber(h))
        return;
    numberDocument(data, headerInteger(h, tbl::Bons::BonId), false);
}

void confirmAndDateDocument(TData1 &data, const gc::db::DataSource &header)
{
    const Dataset *h = header.dataset();
    if (!h || confirmedWithNumber(*h)) {
        dateDocumentLines(data, header);
        return;
    }
    numberDocument(data, headerInteger(*h, tbl::Bons::BonId), true);
}

void dateDocumentLines(TData1 &data, const gc::db::DataSource &header)
{
    gc::db::Statement &updt = keptStatement(
        data.FBConnection1, QStringLiteral("UPDATE BONS_LIG G SET G.BON_DATE = :BON_DATE\nWHERE G.BON_ID = :BON_ID"));
    // Nothing of the previous document: a value the header lacks stays null, as in a new statement.
    for (const QString &p : updt.paramNames())
        updt.setParam(p, gc::db::Value());
    bindFromMaster(updt, header);
    updt.execute();
}

void markAnnexTransfer(Dataset &transfer)
{
    transfer.edit();
    fieldOf(transfer, tbl::Bons::Tp).setAsInteger(code(DocKind::Annex));
    fieldOf(transfer, tbl::Bons::Rg).setAsInteger(0);
    transfer.post();
}

} // namespace gc::core
