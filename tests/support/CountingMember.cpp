/*
 * Implements a member that reports its life to a shared CMemberLog: constructors take a serial and
 * enter the object as alive, and the destructor removes it and files the serial as destroyed.
 * Clone goes through the private copy constructor, so clones are counted apart from constructions.
 */
#include "support/CountingMember.h"

#include "support/RecordingStream.h"

#include <new>
#include <string>

namespace zeph::test {

CCountingMember::CCountingMember(CMemberLog& record, int identity)
    : log(&record), serial(record.nextSerial++), key(identity) {
    ++record.constructions;
    record.alive.insert(this);
}

// The serial is drawn through log, so log must stay declared before serial. Greediness and the
// serialize status are not copied.
CCountingMember::CCountingMember(const CCountingMember& original)
    : CInstanceMemberObject(), log(original.log), serial(log->nextSerial++), key(original.key),
      isClone(true) {
    ++log->clones;
    log->alive.insert(this);
}

CCountingMember::~CCountingMember() {
    ++log->destructions;
    log->alive.erase(this);
    log->destroyed.insert(serial);
}

// Only the asked member's greediness counts, so swapping the two sides can change the answer.
bool CCountingMember::Equals(const CMemberObject& other) const {
    log->equalsCalls.emplace_back(this, &other);
    const auto* member = dynamic_cast<const CCountingMember*>(&other);
    return member != nullptr && (greedy || member->key == key);
}

CMemberObject& CCountingMember::Clone() const {
    // A budget of 2 allows two clones, then throws; a negative one is never decremented.
    if (log->clonesBeforeFailure == 0) {
        throw std::bad_alloc();
    }
    if (log->clonesBeforeFailure > 0) {
        --log->clonesBeforeFailure;
    }
    return *new CCountingMember(*this);
}

HRESULT CCountingMember::Serialize(IStream* stream) const {
    if (FAILED(serializeStatus)) {
        return serializeStatus;
    }
    const std::u16string text = Widen("<m>" + std::to_string(key) + "</m>");
    ULONG written = 0;
    // The member answers with the status it was given, whatever the stream did.
    static_cast<void>(stream->Write(text.data(), static_cast<ULONG>(2 * text.size()), &written));
    return serializeStatus;
}

HRESULT CCountingMember::Deserialize(CXmlParser*) {
    return E_NOTIMPL;
}

} // namespace zeph::test
