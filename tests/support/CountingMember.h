#pragma once

#include <ZephSelection/sets/InstanceMemberObject.h>

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

namespace zeph::test {

/// What one family of counting members has seen: how many were made, cloned and destroyed,
/// which are still alive, and every `Equals` call as (member asked, argument).
struct CMemberLog {
    int constructions = 0;
    int clones = 0;
    int destructions = 0;
    /// Clones that may still be made before `Clone` raises `std::bad_alloc`; negative: no limit.
    int clonesBeforeFailure = -1;
    /// The serial number the next member made (or cloned) receives.
    int nextSerial = 0;
    std::set<const CMemberObject*> alive;
    /// Serial numbers of the members destroyed so far; unlike addresses they are never reused.
    std::set<int> destroyed;
    std::vector<std::pair<const CMemberObject*, const CMemberObject*>> equalsCalls;

    /// True while `member` has been constructed and not yet destroyed.
    bool IsAlive(const CMemberObject* member) const { return alive.count(member) != 0; }
};

/// A host-defined instance member identified by an integer key, recording its life in a
/// `CMemberLog`, which must outlive it. Two counting members are equal when their keys are;
/// a greedy member claims to equal every counting member, to make the direction of equality
/// tests visible.
class CCountingMember : public CInstanceMemberObject {
public:
    /// A member with `key`, counted as a construction in `log`.
    CCountingMember(CMemberLog& log, int key);
    ~CCountingMember() override;

    CCountingMember& operator=(const CCountingMember&) = delete;

    int Key() const noexcept { return key; }
    void SetKey(int newKey) noexcept { key = newKey; }

    /// A number that no other member of the same log has had.
    int Serial() const noexcept { return serial; }

    /// True when this member was made by `Clone`.
    bool IsClone() const noexcept { return isClone; }

    /// Makes this member equal every counting member (true) or only those with its key.
    void SetGreedy(bool value) noexcept { greedy = value; }

    /// The status `Serialize` returns; a failure makes it write nothing.
    void SetSerializeStatus(HRESULT status) noexcept { serializeStatus = status; }

    /// Records the call; true for another counting member with the same key (or any, when
    /// greedy), false for every other kind of member.
    bool Equals(const CMemberObject& other) const override;

    /// A new member with the same key (not greedy), counted as a clone; raises
    /// `std::bad_alloc` once the log's clone budget is spent.
    CMemberObject& Clone() const override;

    /// Writes "<m>key</m>" in one write and returns S_OK, or returns the failure status set
    /// with `SetSerializeStatus` without writing.
    HRESULT Serialize(IStream* stream) const override;

    /// Instance members are never read back: E_NOTIMPL.
    HRESULT Deserialize(CXmlParser* parser) override;

private:
    CCountingMember(const CCountingMember& original);

    CMemberLog* log;
    int serial;
    int key;
    bool isClone = false;
    bool greedy = false;
    HRESULT serializeStatus = S_OK;
};

} // namespace zeph::test
