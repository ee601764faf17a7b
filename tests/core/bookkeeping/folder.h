#pragma once
// A folder database of its own (a copy of the template installation's folder 1) and the few
// writes the bookkeeping tests make: articles, parties, documents and their lines, each
// committed, as a workstation posts them.

#include "platform/db/connection.h"
#include "platform/db/value.h"
#include "tests/core/coretestsupport.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <utility>
#include <vector>

namespace gc::test {

using Params = std::vector<std::pair<QString, gc::db::Value>>;

struct Doc {
    int tp = 2; // kind
    int av = 1; // 1 ordinary, -1 credit note
    int tiers = 0;
    int reg = 1; // payment mode
    int rg = 0;  // 0 document, 1 payment row
    int ok = 1;
    int es = 0;       // numbering series
    double montP = 0; // amount paid as the workstation enters it
    double escttc = 0;
    QDate date = QDate(2025, 3, 10);
    QTime time = QTime(10, 0);
};

struct Line {
    int art = 0;
    double q = 1;
    double prix = 0;
    int tva = 0;
    double rms = 0;
    int st = 0; // line kind (-1 free units)
    double pmpa = 0;
};

class Folder {
public:
    Folder();
    gc::db::Connection c;
    const TestInstallation &installation() const { return inst_; }

    // One statement in its own committed transaction.
    void exec(const QString &sql, const Params &params = {});
    // First column of the first row (null when there is none).
    gc::db::Value value(const QString &sql, const Params &params = {});
    double num(const QString &sql, const Params &params = {}) { return value(sql, params).toMoney().toDouble(); }

    // The company's fiscal year, stamp-duty rate and purchase-cost setting (ANIM).
    void setCompany(int annee, double timbre, int anim = 0);

    int article(double stockInv = 0, double prixInv = 0, int cash = 0);
    int party(int tr);
    int doc(const Doc &d);
    int line(int bonId, const Line &l);

    double stock(int art) { return num(QStringLiteral("SELECT STOCK FROM ARTICLES WHERE ART_ID = :A"), {{"A", art}}); }
    double bons(int bonId, const QString &column);
    double tiers(int id, const QString &column);

private:
    TestInstallation inst_;
};

} // namespace gc::test
