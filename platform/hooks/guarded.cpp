#include "platform/hooks/guarded.h"

#include "platform/db/errors.h"
#include "platform/hooks/failurelog.h"
#include "platform/hooks/prompt.h"

namespace gc::hooks {

// The engine's "arithmetic exception, numeric overflow, or string truncation".
constexpr long kArithmeticException = 335544321;
// The engine's "Integer overflow": a product or a sum of typed values beyond what its
// computation holds (a line amount in a document's totals).
constexpr long kIntegerOverflow = 335544779;

namespace {

DatabaseErrorExplainer &explainer()
{
    static DatabaseErrorExplainer e;
    return e;
}

} // namespace

void setDatabaseErrorExplainer(DatabaseErrorExplainer e) { explainer() = std::move(e); }

void reportException(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const gc::db::Abort &) {
        // a rule already said what it had to say
    } catch (const gc::db::ExplainedError &err) {
        logFailure(err.message(), err.technical());
        showError(err.message());
    } catch (const gc::db::DatabaseError &err) {
        // A typed value too large for what the folder keeps: the engine refused the statement
        // whole, so the user is told in plain words rather than in the engine's.
        QString text;
        if (err.gdsCode() == kArithmeticException || err.gdsCode() == kIntegerOverflow)
            text = QStringLiteral("Valeur trop grande ou trop longue : l'opération est refusée.");
        else if (explainer())
            text = explainer()(err);
        if (text.isEmpty()) {
            showError(err.message());
            return;
        }
        logFailure(text, err.message());
        showError(text);
    } catch (const gc::db::Error &err) {
        showError(err.message());
    } catch (const std::exception &err) {
        showError(QString::fromLocal8Bit(err.what()));
    } catch (...) {
        showError(QStringLiteral("Erreur inconnue"));
    }
}

} // namespace gc::hooks
