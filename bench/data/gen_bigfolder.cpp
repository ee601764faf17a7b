// gc-bigfolder <data-root> [documents=200000] [years=5]
//
// Fills folder 1 of an installation (created first when the data root has none) with articles,
// parties, documents with their lines and payment rows, spread over the last years in date
// order. Rows go through the folder's own triggers (numbers, totals, stock, cost, balances), with
// prepared statements in large transactions.
//
// While it fills the folder, the database runs without forced writes and with a large page
// cache (both header settings); the folder gets its usual settings back at the end. The
// triggers read each article's lines and each party's rows, so with the engine's default
// cache every document would go to the disk several times over.
#include "core/codes.h"
#include "core/database/installation.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/fbenv.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using gc::core::DocKind;
using gc::core::DocSign;
using gc::core::SideKind;
using gc::db::Statement;

// The ARTICLES inserts give no id, while the document lines draw ART_ID from 1 to this count: the
// generator relies on the ids following the insertion order from 1.
constexpr int kArticles = 2000;
constexpr int kSuppliers = 100;
constexpr int kCustomers = 400;
constexpr int kDocumentsPerCommit = 2000;
constexpr int kFillPageBuffers = 100000; // 400 MB of 4 KB pages

// Header settings of the database: forced writes and the page cache of each attachment
// (0: the engine's default). Set by an attachment of its own, as gfix does.
void setHeader(const QString &path, bool forcedWrites, int pageBuffers)
{
    // The status object belongs to this function and is disposed on both ways out. The wrapper
    // throws FbException when a call fails, so the calls below need no check of their own.
    Firebird::IStatus *raw = gc::db::fbMaster()->getStatus();
    Firebird::ThrowStatusWrapper st(raw);
    try {
        Firebird::IXpbBuilder *dpb = gc::db::fbUtil()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertInt(&st, isc_dpb_force_write, forcedWrites ? 1 : 0);
        // Stored in the header, so it applies to attachments made afterwards; the fill must
        // therefore connect after this call.
        dpb->insertInt(&st, isc_dpb_set_page_buffers, pageBuffers);
        Firebird::IAttachment *a = gc::db::fbProvider()->attachDatabase(&st, path.toUtf8().constData(),
                                                                        dpb->getBufferLength(&st), dpb->getBuffer(&st));
        // The attach reads the builder's own buffer, so the builder is released only once the
        // attach has returned.
        dpb->dispose();
        a->detach(&st);
    } catch (const Firebird::FbException &e) {
        char text[1024];
        gc::db::fbUtil()->formatStatus(text, sizeof text, e.getStatus());
        raw->dispose();
        throw gc::db::DatabaseError(QString::fromLocal8Bit(text));
    }
    raw->dispose();
}

// Fills the folder through one connection and one transaction object shared by its prepared
// statements. The order is referenceData(), documents(), sideDocuments(): the last two draw
// article and party ids that the first must have inserted. Each of the three commits its own
// remainder.
struct Generator {
    gc::db::Connection &c;
    // The fixed seed repeats the same draws from run to run with the same build. The dates still
    // move, as they are counted back from today.
    std::mt19937 rng {20260420};
    std::unique_ptr<gc::db::Transaction> tr;
    // Counts rows inserted by this program, reference data and lines included; rows its triggers
    // write are not in it. documentRows includes the payments, and sideRows counts side documents
    // without their lines.
    long long rows = 0;
    long long documentRows = 0;
    long long lineRows = 0;
    long long sideRows = 0;

    explicit Generator(gc::db::Connection &conn) : c(conn) { tr = std::make_unique<gc::db::Transaction>(c); }

    // Both bounds are included. The calls share one generator, so adding, dropping or moving a
    // draw changes the values drawn after it.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Restarts the same Transaction object instead of making a new one: the prepared statements
    // were given its address and go on being used after the commit.
    void commit()
    {
        tr->commit();
        tr->start();
    }

    std::unique_ptr<Statement> prepare(const QString &sql)
    {
        auto s = std::make_unique<Statement>(c, tr.get());
        s->setSql(sql);
        return s;
    }

    // Families get explicit ids 1 to 20, which the articles then draw from. Articles and parties
    // get theirs from the database, so the id ranges used later suppose that both tables start
    // empty.
    void referenceData()
    {
        auto fam = prepare(QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (:ID, :NOM)"));
        for (int i = 1; i <= 20; ++i) {
            fam->setParam(QStringLiteral("ID"), i);
            fam->setParam(QStringLiteral("NOM"), QStringLiteral("FAMILLE %1").arg(i));
            fam->execute();
            ++rows;
        }
        auto art = prepare(QStringLiteral(
            "INSERT INTO ARTICLES (CODE_ART, DESIGN, REFER, FAMILS1_ID, TVA, STOCK_INV, PRIX_INV,"
            " PRIX1, PRIX2, PRIX3, PRIX4, BARRES, TIERE_ID)"
            " VALUES (:CODE, :DESIGN, :REFER, :FAM, :TVA, :SINV, :PINV, :P1, :P2, :P3, :P4, :BAR, :FOUR)"));
        for (int i = 1; i <= kArticles; ++i) {
            const int cost = pick(50, 50000);
            // Padded to five digits: article 7 has the code A00007, and its barcode below is 613
            // followed by 0000000007, 13 characters in all.
            art->setParam(QStringLiteral("CODE"), QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')));
            art->setParam(QStringLiteral("DESIGN"), QStringLiteral("ARTICLE %1").arg(i));
            art->setParam(QStringLiteral("REFER"), QStringLiteral("R%1").arg(i));
            art->setParam(QStringLiteral("FAM"), pick(1, 20));
            art->setParam(QStringLiteral("TVA"), std::array {0, 9, 19}[std::size_t(pick(0, 2))]);
            art->setParam(QStringLiteral("SINV"), pick(0, 200));
            art->setParam(QStringLiteral("PINV"), cost);
            // Integer arithmetic, multiplied before it is divided: a cost of 57 gives 684 / 10 =
            // 68, the fraction dropped. Dividing first would lose far more, 57 / 10 * 12 = 60.
            art->setParam(QStringLiteral("P1"), cost * 12 / 10);
            art->setParam(QStringLiteral("P2"), cost * 13 / 10);
            art->setParam(QStringLiteral("P3"), cost * 11 / 10);
            art->setParam(QStringLiteral("P4"), cost * 15 / 10);
            art->setParam(QStringLiteral("BAR"), QStringLiteral("613%1").arg(i, 10, 10, QLatin1Char('0')));
            // Names a supplier whose TIERS row is inserted only further down, in the same
            // transaction.
            art->setParam(QStringLiteral("FOUR"), pick(1, kSuppliers));
            art->execute();
            ++rows;
        }
        auto tiers = prepare(
            QStringLiteral("INSERT INTO TIERS (TR, SOCIETE, CAT_ID, ADRESSE, TEL, T_CREANCE, T_DETTE, USER_ID2, TR_WEB)"
                           " VALUES (:TR, :NOM, :CAT, :ADR, :TEL, 0, 0, 0, 0)"));
        // Suppliers go first so that they take ids 1 to 100 and customers 101 to 500, the ranges
        // the documents draw their party from.
        for (int i = 1; i <= kSuppliers + kCustomers; ++i) {
            const bool supplier = i <= kSuppliers;
            tiers->setParam(QStringLiteral("TR"), supplier ? 1 : 2);
            tiers->setParam(QStringLiteral("NOM"),
                            (supplier ? QStringLiteral("FOURNISSEUR %1") : QStringLiteral("CLIENT %1")).arg(i));
            tiers->setParam(QStringLiteral("CAT"), pick(1, 4));
            tiers->setParam(QStringLiteral("ADR"), QStringLiteral("%1 RUE DES ORANGERS").arg(i));
            tiers->setParam(QStringLiteral("TEL"), QStringLiteral("0550%1").arg(i, 6, 10, QLatin1Char('0')));
            tiers->execute();
            ++rows;
        }
        commit();
    }

    // What must be known before sorting. The party, time, amounts and lines are drawn only when
    // the document is inserted.
    struct DocSpec {
        QDate date;
        DocKind tp;
        bool payment;
    };

    // A shop's documents over the years, in date order; within a day the purchases first,
    // as goods come in before they go out. One article and one customer are far busier than
    // the others (about 2 % of the lines and a fifth of the sales): the worst case of the
    // bookkeeping, which works per article and per party. Every document is dated before today
    // and validated (VALID 1), as the daily sign-ins of those years leave them.
    void documents(int count, int years)
    {
        const QDate last = QDate::currentDate().addDays(-1);
        const QDate first = last.addYears(-years);
        const qint64 days = first.daysTo(last);
        std::vector<DocSpec> specs;
        specs.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            // Of a hundred documents about 10 are payments, split evenly between purchase and
            // sale, 20 purchases, 55 sales and 15 counter sales. With 200,000 documents that is
            // some 20,000, 40,000, 110,000 and 30,000.
            const int roll = pick(1, 100);
            const bool payment = roll > 90;
            const DocKind tp = payment      ? (pick(0, 1) ? DocKind::Purchase : DocKind::Sale)
                               : roll <= 20 ? DocKind::Purchase
                               : roll <= 75 ? DocKind::Sale
                                            : DocKind::Counter;
            // Spreads the documents evenly, in 64-bit arithmetic. Over 1826 days, document 100,000
            // of 200,000 falls on day 913 and the final one on day 1825, so none reaches `last`.
            // That is about 110 documents a day.
            specs.push_back({first.addDays(days * i / std::max(1, count)), tp, payment});
        }
        // The dates already ascend, so only documents of one day change places: true sorts before
        // false, which brings purchases that are not payments to the front. Being stable, the sort
        // keeps the others in their drawn order.
        std::stable_sort(specs.begin(), specs.end(), [](const DocSpec &a, const DocSpec &b) {
            return a.date != b.date
                       ? a.date < b.date
                       : (a.tp == DocKind::Purchase && !a.payment) > (b.tp == DocKind::Purchase && !b.payment);
        });
        auto doc = prepare(QStringLiteral(
            "INSERT INTO BONS (PC_NAME, TP, AV, RG, BON_DATE, HEURE, TIERE_ID, REG_ID, OK, MONT_P, ECHEANCE, VALID)"
            " VALUES ('BENCH', :TP, :AV, :RG, :D, :H, :TIERS, :REG, 1, :PAYE, 0, 1) RETURNING BON_ID"));
        auto line = prepare(
            QStringLiteral("INSERT INTO BONS_LIG (BON_ID, BON_DATE, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, TRIE)"
                           " VALUES (:BON, :D, :TP, :AV, 0, :ART, :Q, :PRIX, :TVA, :RMS, :TRIE)"));
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            const DocSpec &spec = specs[std::size_t(i)];
            // Drawn independently of the insertion order: BON_DATE ascends from row to row, HEURE
            // within a day does not.
            const QTime time(pick(8, 18), pick(0, 59), pick(0, 59));
            const DocKind tp = spec.tp;
            const bool payment = spec.payment;
            // Counter documents carry party 0. One sale in five goes to customer 101, who can also
            // come up in the general draw: 20 % plus 80 % / 400, or 20.2 % of the sales. Payments
            // follow the same rule for their kind.
            const int party = tp == DocKind::Purchase  ? pick(1, kSuppliers)
                              : tp == DocKind::Counter ? 0
                              : pick(1, 5) == 1        ? kSuppliers + 1
                                                       : pick(kSuppliers + 1, kSuppliers + kCustomers);
            const int reg = payment ? pick(2, 4) : tp == DocKind::Counter ? 2 : pick(1, 5);
            // About one document in fifty that is not a payment is a credit note, some 3,600 of
            // 180,000.
            const DocSign av = (!payment && pick(1, 50) == 1) ? DocSign::CreditNote : DocSign::Ordinary;
            doc->setParam(QStringLiteral("TP"), code(tp));
            doc->setParam(QStringLiteral("AV"), code(av));
            doc->setParam(QStringLiteral("RG"), payment ? 1 : 0);
            doc->setParam(QStringLiteral("D"), spec.date);
            doc->setParam(QStringLiteral("H"), time);
            doc->setParam(QStringLiteral("TIERS"), party);
            doc->setParam(QStringLiteral("REG"), reg);
            // A payment has its amount here and no lines; other documents have 0 here and get
            // lines below.
            doc->setParam(QStringLiteral("PAYE"), payment ? pick(1000, 500000) : 0);
            doc->execute();
            // The id returned by this insert has to be taken before the statement runs again for
            // the next document; the lines refer to it.
            const int bonId = int(doc->outputs().at(0).toInt());
            ++rows;
            ++documentRows;
            if (!payment) {
                const int lines = pick(1, 11); // 6 on average
                for (int k = 0; k < lines; ++k) {
                    line->setParam(QStringLiteral("BON"), bonId);
                    line->setParam(QStringLiteral("D"), spec.date);
                    line->setParam(QStringLiteral("TP"), code(tp));
                    line->setParam(QStringLiteral("AV"), code(av));
                    // Article 1 gets 2 % of the lines, and the other 1,999 share the rest at about
                    // 0.05 % each, so it is some forty times busier than any of them.
                    line->setParam(QStringLiteral("ART"), pick(1, 50) == 1 ? 1 : pick(2, kArticles));
                    // Purchases average 80 units a line and the rest 24.5. With 20 purchases
                    // against 70 sales and counter documents in a hundred, 1,600 units come in for
                    // 1,715 going out, at equal line counts.
                    line->setParam(QStringLiteral("Q"), tp == DocKind::Purchase ? pick(10, 150) : pick(1, 48));
                    line->setParam(QStringLiteral("PRIX"), pick(50, 60000));
                    line->setParam(QStringLiteral("TVA"), std::array {0, 9, 19}[std::size_t(pick(0, 2))]);
                    line->setParam(QStringLiteral("RMS"), pick(1, 10) == 1 ? pick(1, 10) : 0);
                    line->setParam(QStringLiteral("TRIE"), k + 1);
                    line->execute();
                    ++rows;
                    ++lineRows;
                }
            }
            // Bounds the size of a transaction. With 3,000 documents this commits the first 2,000,
            // and the commit after the loop takes the other 1,000.
            if ((i + 1) % kDocumentsPerCommit == 0) {
                commit();
                const double s = timer.elapsed() / 1000.0;
                std::printf("%d documents, %lld lignes en tout, %.0f lignes/s\n", i + 1, rows,
                            rows / std::max(s, 0.001));
                std::fflush(stdout);
            }
        }
        commit();
    }

    // Orders, delivery notes and quotes beside the documents, one for every ten documents.
    void sideDocuments(int count, int years)
    {
        // Same even spread over the days as in documents(), but without sorting, so the kinds stay
        // mixed within a day.
        const QDate last = QDate::currentDate().addDays(-1);
        const QDate first = last.addYears(-years);
        const qint64 days = first.daysTo(last);
        auto doc = prepare(
            QStringLiteral("INSERT INTO OTHERS (PC_NAME, TP, AV, RG, BON_DATE, HEURE, TIERE_ID, REG_ID, OK, ECHEANCE)"
                           " VALUES ('BENCH', :TP, 1, 0, :D, :H, :TIERS, :REG, 1, 0) RETURNING BON_ID"));
        auto line =
            prepare(QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, TRIE)"
                                   " VALUES (:BON, :TP, 1, 0, :ART, :Q, :PRIX, :TVA, 0, :TRIE)"));
        for (int i = 0; i < count; ++i) {
            // Draws between the two codes, so it needs Order to have the lower one and each code
            // in between to be a valid kind.
            const SideKind tp = gc::core::fromCode<SideKind>(pick(code(SideKind::Order), code(SideKind::Quote)));
            doc->setParam(QStringLiteral("TP"), code(tp));
            doc->setParam(QStringLiteral("D"), first.addDays(days * i / std::max(1, count)));
            doc->setParam(QStringLiteral("H"), QTime(pick(8, 18), pick(0, 59)));
            doc->setParam(QStringLiteral("TIERS"),
                          tp == SideKind::Order ? pick(1, kSuppliers) : pick(kSuppliers + 1, kSuppliers + kCustomers));
            doc->setParam(QStringLiteral("REG"), pick(1, 4));
            doc->execute();
            const int bonId = int(doc->outputs().at(0).toInt());
            ++rows;
            ++sideRows;
            // Counts down, so a document of three lines gets TRIE 3, 2, 1 in insertion order.
            for (int k = pick(1, 6); k > 0; --k) {
                line->setParam(QStringLiteral("BON"), bonId);
                line->setParam(QStringLiteral("TP"), code(tp));
                line->setParam(QStringLiteral("ART"), pick(1, kArticles));
                line->setParam(QStringLiteral("Q"), pick(1, 48));
                line->setParam(QStringLiteral("PRIX"), pick(50, 60000));
                line->setParam(QStringLiteral("TVA"), std::array {0, 9, 19}[std::size_t(pick(0, 2))]);
                line->setParam(QStringLiteral("TRIE"), k);
                line->execute();
                ++rows;
            }
            if ((i + 1) % kDocumentsPerCommit == 0)
                commit();
        }
        commit();
    }
};

} // namespace

// Prepares the engine, creates the folder if needed, fills it between two header changes and
// writes the marker file last. Returns 2 on a wrong argument count, otherwise the result of
// runInstallerWork().
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 4) {
        std::fprintf(stderr, "Usage : gc-bigfolder <dossier des données> [documents=200000] [années=5]\n");
        return 2;
    }
    const QString root = QDir(args[1]).absolutePath();
    // Text that is not a number reads as 0, which makes no documents.
    const int documents = args.size() > 2 ? args[2].toInt() : 200000;
    const int years = args.size() > 3 ? args[3].toInt() : 5;
    return gc::core::runInstallerWork([&] {
        // Declared before the connection so that it is destroyed after it: the engine's root
        // folder must exist as long as the database is in use.
        QTemporaryDir engineRoot;
        gc::db::setupSharedEngine({engineRoot.path(), {}, {}});
        const QString path = gc::core::folderDatabasePath(root, 1);
        // An existing folder 1 is not emptied; the rows are added to it.
        if (!QFileInfo::exists(path))
            gc::core::createInstallation(root);
        setHeader(path, false, kFillPageBuffers);
        gc::db::Connection c;
        gc::db::ConnectParams p;
        p.path = path;
        c.setParams(p);
        c.connect();
        QElapsedTimer timer;
        timer.start();
        Generator g(c);
        g.referenceData();
        g.documents(documents, years);
        g.sideDocuments(documents / 10, years);
        // Closed before the header is changed back, which setHeader() does through its own
        // attachment.
        c.close();
        const double s = timer.elapsed() / 1000.0;
        // Sets forced writes on and the default cache, whatever the header held before the fill.
        setHeader(path, true, 0);
        // How long the folder took to make, for the benchmarks that keep it between runs.
        QFile made(QDir(root).filePath(QStringLiteral("bigfolder-made.txt")));
        // ensureBigFolder() takes this file's presence as proof of a finished folder, so it is
        // written only after the fill and the header reset. Without it, the next benchmark run
        // removes the folder and makes it again.
        if (made.open(QIODevice::WriteOnly | QIODevice::Truncate))
            made.write(QByteArray::number(s, 'f', 0));
        std::printf("%lld documents et règlements, %lld lignes de documents, %lld documents annexes\n", g.documentRows,
                    g.lineRows, g.sideRows);
        std::printf("%lld lignes en %.1f s (%.0f lignes/s) ; %s : %.1f Mo\n", g.rows, s, g.rows / std::max(s, 0.001),
                    qPrintable(QDir::toNativeSeparators(path)), QFileInfo(path).size() / 1048576.0);
    });
}
