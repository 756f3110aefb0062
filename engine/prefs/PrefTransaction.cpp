// engine/prefs/PrefTransaction.cpp — begin, join, commit or roll back.
#include "engine/prefs/PrefTransaction.hpp"

#include "engine/prefs/PrefStore.hpp"
#include "engine/prefs/Prefs.hpp"

namespace engine {

// The scope that finds no transaction open begins one and alone commits or rolls it back; a scope
// nested inside it only adds writes, and leaving that scope uncommitted undoes nothing by itself.
PrefTransaction::PrefTransaction() : PrefTransaction(Prefs::store()) {}

PrefTransaction::PrefTransaction(PrefStore& store) : store_(&store), owner_(!store.inTransaction()) {
    if (owner_) store_->begin();
}

PrefTransaction::~PrefTransaction() {
    if (owner_ && !done_) store_->rollback();
}

bool PrefTransaction::commit() {
    if (done_) return true;
    done_ = true;
    // For a joined scope, true does not mean saved: its writes reach the file only with the
    // owner's commit.
    return owner_ ? store_->commit() : true;
}

} // namespace engine
