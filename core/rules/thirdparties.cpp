// Rules of the third parties (TIERS) and of their statements: TR_BONS (documents and payment
// rows, where payments are entered), TRBONS (the same rows with a running balance) and TR_LIG
// (the lines of the statement row in hand).

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/passwords.h"
#include "core/rules/articles_breakdown.h"
#include "core/rules/documenttexts.h"
#include "core/rules/dueamount.h"
#include "core/rules/fields_p.h"
#include "core/rules/shoprows_p.h"
#include "core/schema/columns.h"
#include "platform/db/errors.h"
#include "platform/hooks/prompt.h"
#include "platform/os/clock.h"

namespace gc::core {

using gc::Money;
using gc::db::Abort;
using gc::db::Dataset;
using gc::db::Field;
using gc::db::Value;
using rules::declared;
using rules::fld;
using rules::integer;
using rules::num;
using rules::setMoney;
using rules::val;

namespace {

const QString kNoDeleteHead = QStringLiteral("OPERATION IMPOSSIBLE AVANT CLOTURE\r\r        ");

// The balance in the party's usual direction: what the business owes a supplier, what any
// other party owes the business; the side that does not apply stays empty.
Money setBalance(const Dataset &ds)
{
    const Money creance = num(ds, "CREANCE");
    const Money dette = num(ds, "DETTE");
    if (fromCode<PartyRole>(integer(ds, "TR")) == PartyRole::Supplier) {
        const Money soldes = dette - creance;
        setMoney(ds, "SOLDES", soldes);
        if (soldes >= Money())
            setMoney(ds, "SOLDEDETTE", soldes);
        else
            setMoney(ds, "SOLDECREANCE", -soldes);
        return soldes;
    }
    const Money soldes = creance - dette;
    setMoney(ds, "SOLDES", soldes);
    if (soldes >= Money())
        setMoney(ds, "SOLDECREANCE", soldes);
    else
        setMoney(ds, "SOLDEDETTE", -soldes);
    return soldes;
}

// Days from today to the due date of a row.
std::int64_t daysLeft(const Dataset &ds)
{
    const QDate due = val(ds, tbl::Bons::BonDate).toDate().addDays(integer(ds, tbl::Bons::Echeance));
    return gc::os::today().daysTo(due);
}

// The computed columns of a statement row; `running` for TRBONS, whose CREANCE and DETTE are
// the party's totals up to the row.
void statementRow(const Dataset &ds, bool running)
{
    const Money montRemise = num(ds, tbl::Bons::MontRemise);
    const Money montEscom = num(ds, tbl::Bons::MontEscom);
    const Money brut = num(ds, tbl::Bons::MontHtBrut);
    const Money montTva = num(ds, tbl::Bons::MontTva);
    const Money montP = num(ds, tbl::Bons::MontP);
    const std::int64_t rg = integer(ds, tbl::Bons::Rg);
    const DocKind tp = fromCode<DocKind>(integer(ds, tbl::Bons::Tp));
    const DocSign av = fromCode<DocSign>(integer(ds, tbl::Bons::Av));
    const PaymentMode regId = fromCode<PaymentMode>(integer(ds, tbl::Bons::RegId));
    const std::int64_t echeance = integer(ds, tbl::Bons::Echeance);
    const Money sld = num(ds, tbl::Bons::Sld);
    const bool document = rg == 0;

    const Money remise = montRemise + montEscom;
    setMoney(ds, "REMISE", remise);
    fld(ds, "N_FACT").setAsString(document ? val(ds, tbl::Bons::BonNum).toString() : QStringLiteral("--"));
    const Money ht = brut - remise;
    setMoney(ds, "MONT_HT", ht);
    const Money tva2 = proratedVat(montTva, brut - montRemise, montEscom);
    setMoney(ds, "MONT_TVA2", tva2);
    const Money timbre = num(ds, tbl::Bons::Timbre), escttc = num(ds, tbl::Bons::Escttc);
    // What the row owes, and what remains of it, as the party's balance counts them.
    const Money ttc = dueAmount(brut, montRemise, montEscom, montTva, escttc, timbre);
    setMoney(ds, "MONT_TT0", ttc + escttc);
    setMoney(ds, "MONT_TTC", ttc);
    setMoney(ds, "MONT_NET", ttc);
    if (document)
        setMoney(ds, "MONT_IP", ttc - montP);
    const QDate date = val(ds, tbl::Bons::BonDate).toDate();
    fld(ds, "DTecheance").setAsDate(echeance < 1 ? date : date.addDays(echeance));
    if (tp > DocKind::Purchase)
        setMoney(ds, "BENIFICE", ht - num(ds, tbl::Bons::MontAch));
    setMoney(ds, "MONT_FACT", regId != PaymentMode::Balance ? ttc : Money());

    const Money soldes = setBalance(ds);
    setMoney(ds, "OLD_SOLDE", soldes - num(ds, "MONT_IP"));

    QString op;
    if (tp == DocKind::Purchase)
        op = document ? QStringLiteral("Ach") : QStringLiteral("V.fr");
    else if (tp == DocKind::Sale)
        op = document ? QStringLiteral("Ven") : QStringLiteral("V.cl");
    if (running)
        op = op.toUpper();
    if (regId == PaymentMode::Balance)
        op = QStringLiteral("Solde");
    if (!op.isEmpty())
        fld(ds, "OP").setAsString(op);

    if (tp == DocKind::Purchase) {
        setMoney(ds, "ACHAT_FACT", ttc);
        setMoney(ds, "ACHAT_P", montP);
    } else if (tp > DocKind::Purchase) {
        setMoney(ds, "VENTE_FACT", ttc);
        setMoney(ds, "VENTE_P", montP);
    }
    if (tp == DocKind::Purchase)
        fld(ds, "TPS").setAsString(QStringLiteral("A"));
    else if (tp == DocKind::Sale)
        fld(ds, "TPS").setAsString(QStringLiteral("V"));
    else if (tp == DocKind::Counter)
        fld(ds, "TPS").setAsString(QStringLiteral("D"));

    Field &sld2 = fld(ds, "SLD2");
    Field &ec = fld(ds, "EC");
    if (!running) {
        if (sld > Money()) {
            sld2.setAsMoney(sld);
            setMoney(ds, "SOLDE_SLD", soldes);
        }
        if (echeance > 0)
            fld(ds, "ECHEANCE2").setAsInteger(echeance);
        if (document && av == DocSign::Ordinary && sld > Money())
            ec.setAsInteger(daysLeft(ds));
        if (ec.asInteger() <= 0)
            ec.clear();
        fld(ds, "STATUS2").setAsString(validStatusText(integer(ds, tbl::Bons::Valid)));
        return;
    }

    // Running statement: only amounts already due remain outstanding.
    if (sld != Money())
        sld2.setAsMoney(sld);
    if (montP == ttc)
        sld2.setAsMoney(Money());
    if (echeance > 0 && av == DocSign::Ordinary)
        fld(ds, "ECHEANCE2").setAsInteger(echeance);
    if (document && av == DocSign::Ordinary) {
        ec.setAsInteger(daysLeft(ds));
        if (ec.asInteger() <= 0)
            ec.clear();
    }
    if (sld > Money())
        setMoney(ds, "SOLDE_SLD", soldes);
    if (ec.asInteger() > 0)
        sld2.clear();

    const QString side = tp == DocKind::Purchase ? QStringLiteral("_A") : QStringLiteral("_V");
    for (const char *name : {"MONT_TTC", tbl::Bons::MontP, "SLD2", "ECHEANCE2", "EC"})
        ds.fieldByName(QString::fromLatin1(name) + side).setValue(fld(ds, name).value());
}

} // namespace

void TData1::installThirdPartyRules()
{
    TIERS.onNewRecord = [this](Dataset &ds) { TIERSNewRecord(ds); };
    TIERS.onCalcFields = [this](Dataset &ds) { TIERSCalcFields(ds); };
    TIERS.afterScroll = [this](Dataset &ds) { TIERSAfterScroll(ds); };
    TIERS.beforeRefresh = [this](Dataset &ds) { TIERSBeforeRefresh(ds); };
    TIERS.afterRefresh = [this](Dataset &ds) { TIERSAfterRefresh(ds); };
    TIERS.beforeDelete = [this](Dataset &ds) { TIERSBeforeDelete(ds); };
    TIERS.afterDelete = [this](Dataset &ds) { retireFromShop(FBConnection1, ds, ShopRow::User); };
    TIERS.beforePost = [this](Dataset &ds) { TIERSBeforePost(ds); };
    TIERS.afterPost = [this](Dataset &ds) { TIERSAfterPost(ds); };

    TR_BONS.onNewRecord = [this](Dataset &ds) { TR_BONSNewRecord(ds); };
    TR_BONS.beforeInsert = [this](Dataset &ds) { TR_BONSBeforeInsert(ds); };
    TR_BONS.onCalcFields = [this](Dataset &ds) { TR_BONSCalcFields(ds); };
    TR_BONS.afterPost = [this](Dataset &ds) { TR_BONSAfterPost(ds); };
    TR_BONS.afterDelete = [this](Dataset &ds) { TR_BONSAfterPost(ds); };
    TR_BONS.beforeDelete = [this](Dataset &ds) { TR_BONSBeforeDelete(ds); };
    TR_BONS.beforeRefresh = [this](Dataset &ds) { TR_BONSBeforeRefresh(ds); };
    TR_BONS.afterRefresh = [this](Dataset &ds) { TR_BONSAfterRefresh(ds); };
    TRBONS.onCalcFields = [this](Dataset &ds) { TRBONSCalcFields(ds); };
    for (Dataset *ds : {&TR_BONS, &TRBONS})
        declared(*ds, tbl::Bons::RegId).onChange = [this](Field &f) { TR_ACHATSREG_IDChange(f); };

    TR_LIG.onCalcFields = [this](Dataset &ds) { TR_LIGCalcFields(ds); };
}

// ---------------------------------------------------------------------------------------------
// TIERS
// ---------------------------------------------------------------------------------------------

void TData1::TIERSNewRecord(Dataset &ds) { fld(ds, tbl::Tiers::TrWeb).setAsInteger(0); }

void TData1::TIERSCalcFields(Dataset &ds) { setBalance(ds); }

void TData1::TIERSAfterScroll(Dataset &ds)
{
    if (!TR_BONS.active())
        return;
    // The statement follows the party after this event: go to its last row once it has.
    // While the tables are being opened at sign-in, nobody looks at the statement yet: going to
    // its last row would read every row of the first party's history. It goes there when a
    // screen first refreshes it to show it.
    if (TablesOpened == 0) {
        TrBonsToLast = true;
        return;
    }
    const Value party = ds.isEmpty() ? Value() : fld(ds, tbl::Tiers::TiereId).value();
    if (!party.isNull() && TR_BONS.param(QStringLiteral("TIERE_ID")).toInt() == party.toInt()
        && !TR_BONS.param(QStringLiteral("TIERE_ID")).isNull()) {
        TR_BONS.last();
        return;
    }
    TrBonsToLast = true;
}

void TData1::TIERSBeforeRefresh(Dataset &ds)
{
    SavedRefreshTiereId = ds.isEmpty() ? 0 : int(fld(ds, tbl::Tiers::TiereId).asInteger());
}

void TData1::TIERSAfterRefresh(Dataset &ds)
{
    if (SavedRefreshTiereId != 0)
        ds.locate(tbl::Tiers::TiereId, SavedRefreshTiereId);
}

void TData1::TIERSBeforeDelete(Dataset &ds)
{
    // Every document, payment, side document and web order of the party, whatever its period,
    // kind, state or workstation: a party that has any is kept (they are never deleted with it).
    gc::db::Statement count(FBConnection1);
    count.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM BONS WHERE TIERE_ID=:TIERE_ID)"
                                " + (SELECT COUNT(*) FROM OTHERS WHERE TIERE_ID=:TIERE_ID)"
                                " + (SELECT COUNT(*) FROM WEB_ORDERS WHERE USER_ID=:TIERE_ID) FROM RDB$DATABASE"));
    count.setParam(QStringLiteral("TIERE_ID"), fld(ds, tbl::Tiers::TiereId).value());
    if (count.scalar().toInt() > 0) {
        gc::hooks::showNotice(kNoDeleteHead + QStringLiteral("Ce Tiere a Un ou Plusieurs mouvements"));
        throw Abort();
    }
    // Its shop login goes with it once the row is deleted.
    noteShopRow(ds, fld(ds, tbl::Tiers::TiereId).value());
}

void TData1::TIERSBeforePost(Dataset &ds)
{
    // A card is kept only with a name: a nameless party would head every picker, and no one
    // could tell it from another.
    if (rules::text(ds, "SOCIETE").trimmed().isEmpty()) {
        gc::hooks::showError(QStringLiteral("Saisissez le nom (Societé) du tiers avant d'enregistrer sa fiche."));
        throw Abort();
    }
    // A new party is published by the database when it is inserted with TR_WEB on.
    TiersWebTurned.reset();
    if (ds.state() != gc::db::DatasetState::Edit)
        return;
    Field &web = fld(ds, tbl::Tiers::TrWeb);
    const bool was = web.oldValue().toInt() == 1, is = !web.isNull() && web.asInteger() == 1;
    if (was != is)
        TiersWebTurned = is;
}

void TData1::TIERSAfterPost(Dataset &ds)
{
    // A customer taken off the web shop loses its shop login; put back on, it gets it again
    // (the database republishes it on its own only when its name, category or discount change).
    if (!TiersWebTurned)
        return;
    const bool on = *TiersWebTurned;
    TiersWebTurned.reset();
    gc::db::Statement s(FBConnection1);
    s.setSql(
        on ? QStringLiteral("EXECUTE PROCEDURE MAJ_WEB_USERS(:TIERE_ID)")
           : QStringLiteral("UPDATE WEB_USERS SET IS_ACTIVE=0 WHERE USER_ID=:TIERE_ID AND COALESCE(IS_ACTIVE,1)<>0"));
    s.setParam(QStringLiteral("TIERE_ID"), fld(ds, tbl::Bons::TiereId).value());
    s.execute();
}

// ---------------------------------------------------------------------------------------------
// Statements
// ---------------------------------------------------------------------------------------------

void TData1::TR_BONSNewRecord(Dataset &ds)
{
    fld(ds, tbl::Bons::Rg).setAsInteger(1);
    fld(ds, tbl::Bons::Valid).setAsInteger(0);
    fld(ds, tbl::Bons::Es).setAsInteger(0);
    fld(ds, tbl::Bons::Ok).setAsInteger(1);
    fld(ds, "AV").setAsInteger(code(DocSign::Ordinary));
    fld(ds, tbl::Bons::PcName).setAsString(pcName());
    fld(ds, tbl::Bons::UserId).setAsInteger(host().currentUserId ? host().currentUserId() : 0);
    const QDateTime now = gc::os::now();
    fld(ds, tbl::Bons::BonDate).setAsDate(now.date());
    fld(ds, tbl::Bons::Heure).setValue(Value(now.time()));
    fld(ds, tbl::Bons::RegId).setAsInteger(code(PaymentMode::Deposit));
    fld(ds, tbl::Bons::Livred).setAsInteger(1);
}

void TData1::TR_BONSBeforeInsert(Dataset &ds) { ds.setFilter(QString()); }

void TData1::TR_BONSCalcFields(Dataset &ds) { statementRow(ds, false); }

void TData1::TRBONSCalcFields(Dataset &ds) { statementRow(ds, true); }

void TData1::TR_BONSAfterPost(Dataset &ds)
{
    // The balances kept by the database show at once.
    try {
        ds.refreshRecord();
    } catch (const gc::db::Error &) { }
    try {
        if (TIERS.active())
            TIERS.refreshRecord();
    } catch (const gc::db::Error &) { }
}

void TData1::TR_BONSBeforeDelete(Dataset &ds)
{
    if (ds.isEmpty() || integer(ds, tbl::Bons::Ok) != 1)
        return;
    const UserType userType =
        host().currentUserType ? fromCode<UserType>(host().currentUserType()) : UserType::Administrator;
    if (integer(ds, "VALID") == 1 && userType != UserType::Administrator) {
        gc::hooks::showError(QStringLiteral("Impossible d'effectuer cette opération\r"
                                            "Vous ne possédez pas les droits d'administrateur"));
        throw Abort();
    }
    const std::optional<QString> typed = AskSecurityPassword ? AskSecurityPassword() : std::nullopt;
    if (!typed)
        throw Abort();
    if (!companyPasswordMatches(*this, QStringLiteral("PASSE"), *typed)) {
        gc::hooks::showError(QStringLiteral("Mot de passe Incorrecte"));
        throw Abort();
    }
}

void TData1::TR_BONSBeforeRefresh(Dataset &ds)
{
    if (ds.isEditing())
        ds.post();
}

void TData1::TR_BONSAfterRefresh(Dataset &ds)
{
    // While the tables are being opened the last row waits for the first refresh after them.
    if (!TrBonsToLast || TablesOpened == 0)
        return;
    TrBonsToLast = false;
    ds.last();
}

void TData1::TR_ACHATSREG_IDChange(Field &sender)
{
    Dataset &ds = sender.dataset();
    if (integer(ds, tbl::Bons::Rg) != 0)
        return; // a payment row keeps what was typed
    const PaymentMode mode = fromCode<PaymentMode>(sender.asInteger());
    if (mode == PaymentMode::OnCredit)
        setMoney(ds, tbl::Bons::MontP, Money());
    if (mode == PaymentMode::Cash) {
        const Money brut = num(ds, tbl::Bons::MontHtBrut), remise = num(ds, tbl::Bons::MontRemise),
                    escom = num(ds, tbl::Bons::MontEscom);
        const Money owed = brut - remise - escom + proratedVat(num(ds, tbl::Bons::MontTva), brut - remise, escom)
                           - num(ds, tbl::Bons::Escttc);
        const Company company(*this);
        setMoney(ds, tbl::Bons::Timbre,
                 cashStampDuty(owed,
                               company.isSet(CompanySetting::ANNEE) ? std::optional<std::int64_t>(company.fiscalYear())
                                                                    : std::nullopt,
                               company.stampRate()));
    } else {
        setMoney(ds, tbl::Bons::Timbre, Money());
    }
    if (mode <= PaymentMode::OnCredit)
        setMoney(ds, tbl::Bons::MontP, Money());
    else if (mode <= PaymentMode::Transfer)
        setMoney(ds, tbl::Bons::MontP, num(ds, "MONT_TTC"));
}

void TData1::TR_LIGCalcFields(Dataset &ds)
{
    const QString own = val(ds, "DESIGN2").toString();
    fld(ds, "DESIGN").setAsString(own.isEmpty() ? val(ds, "DESIGN1").toString() : own);
    const Money prix = num(ds, "PRIX");
    const Money quantity = num(ds, "QUANTITE");
    const Money rms = num(ds, tbl::Tiers::Rms);
    const Money tva = num(ds, "TVA");
    setMoney(ds, "PRIX_HT", prix * (Money::fromInt(1) - rms / 100));
    const Money brut = prix * quantity;
    const Money montRms = brut * rms / 100;
    const Money ht = brut - montRms;
    const Money montTva = ht * tva / 100;
    setMoney(ds, tbl::Bons::MontHtBrut, brut);
    setMoney(ds, "MONT_RMS", montRms);
    setMoney(ds, "MONT_HT", ht);
    setMoney(ds, tbl::Bons::MontTva, montTva);
    setMoney(ds, "Mont_TTC", ht + montTva);
    setMoney(ds, "PRIX_TTC", prix * (Money::fromInt(1) + tva / 100));
    const Money qpc = num(ds, "QPC");
    if (qpc >= Money::fromInt(1))
        fld(ds, "CARTON").setAsString(rules::breakdownText(rules::breakDown(quantity, qpc), qpc));
}

} // namespace gc::core
