#include "platform/ui/guarded.h"

#include "platform/db/errors.h"
#include "platform/ui/prompt.h"

namespace gc::ui {

void reportException(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const gc::db::Abort &) {
        // a rule already said what it had to say
    } catch (const gc::db::Error &err) {
        showError(err.message());
    } catch (const std::exception &err) {
        showError(QString::fromLocal8Bit(err.what()));
    } catch (...) {
        showError(QStringLiteral("Erreur inconnue"));
    }
}

} // namespace gc::ui
