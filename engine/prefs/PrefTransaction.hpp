// engine/prefs/PrefTransaction.hpp — a scope whose store writes land together or not at all.
#pragma once

namespace engine {

class PrefStore;

// Opens a transaction on the store (the installed one by default) and commits it on commit(). Inside
// an open transaction it joins that one: only the outermost commits. Left without commit() (a fault
// unwinding the scope), it rolls the memory copy back, so that half a purchase is never kept.
//
//     engine::PrefTransaction purchase;
//     Preferences::Instance().coins(balance - price); // its flush waits for the commit
//     engine::Prefs::setInt(ownedKey, 1);
//     purchase.commit();                              // one flush: both or neither survive a kill
class PrefTransaction {
public:
    PrefTransaction();
    explicit PrefTransaction(PrefStore& store);
    ~PrefTransaction();
    PrefTransaction(const PrefTransaction&) = delete;
    PrefTransaction& operator=(const PrefTransaction&) = delete;

    // Ends it; the outermost flushes everything at once and gives the flush's result. Once only.
    bool commit();

private:
    PrefStore* store_;
    bool owner_; // opened the transaction (false: joined an open one)
    bool done_ = false;
};

} // namespace engine
