#pragma once

#include "ibx/Handles.h"
#include "ibx/Links.h"
#include "rtl/Component.h"

class TIBDatabase;

// One server transaction on one connection: not running or running. It ends with a
// commit when its connection closes and when it is destroyed; a refused commit
// turns into a rollback, silently.
class TIBTransaction : public TComponent {
public:
    explicit TIBTransaction(QString name);
    ~TIBTransaction() override;   // commits (or rolls back), ignoring every failure

    TIBDatabase* DefaultDatabase() const noexcept { return database_; }
    void SetDefaultDatabase(TIBDatabase* database);

    bool Active() const noexcept { return handle_ != 0; }
    // true starts it (nothing when running); false ends it with a rollback.
    void SetActive(bool active);
    void StartTransaction();
    void Commit();
    // Commits and keeps the same transaction context (snapshot, open cursors) going.
    void CommitRetaining();
    void Rollback();

    // "Active" as read from the window's description: started by the connection's
    // start-up attempt.
    bool StreamedActive() const noexcept { return streamedActive_; }
    void SetStreamedActive(bool active) { streamedActive_ = active; }

    // Opens the connection when closed and starts the transaction when not running.
    void CheckStarted();

    // The end on close: close the queries, commit, roll back if refused; never throws.
    void EndWithDefaultAction() noexcept;

    ibx::Handle* Handle() noexcept { return &handle_; }
    // The same transaction as an object, while running.
    ibx::TransactionObject* Object() const noexcept { return handle_ != 0 ? object_ : nullptr; }
    void AddDataSet(ibx::DataSetLink* dataSet);
    void RemoveDataSet(ibx::DataSetLink* dataSet) noexcept;

private:
    void CloseDataSets() noexcept;
    void CheckActive() const;
    void Ended() noexcept;

    TIBDatabase* database_ = nullptr;
    ibx::LinkList<ibx::DataSetLink> dataSets_;
    bool streamedActive_ = false;
    ibx::Handle handle_ = 0;
    ibx::TransactionObject* object_ = nullptr;   // our reference; the handle's ends with the handle
};
