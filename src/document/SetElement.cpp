#include "document/SetElement.h"

#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/InstanceSet.h>
#include <ZephSelection/sets/ObjectSet.h>

#include "xml/XmlElementWriter.h"

namespace zeph {

HRESULT detail::WriteSet(const CObjectSet& set, IStream* stream, const char16_t* name) {
    if (stream == nullptr || name == nullptr) {
        return E_POINTER;
    }
    CXmlElementWriter element(stream, name);
    if (!element.Opened()) {
        return E_OUTOFMEMORY;
    }
    for (const CMemberObject& member : set) {
        const HRESULT status = member.Serialize(stream);
        if (FAILED(status)) {
            return status;
        }
    }
    return element.Close() ? S_OK : E_OUTOFMEMORY;
}

HRESULT CObjectSet::Serialize(IStream* stream, const char16_t* name) const {
    return detail::WriteSet(*this, stream, name);
}

HRESULT CGeometrySet::Serialize(IStream* stream, const char16_t* name) const {
    return detail::WriteSet(*this, stream, name != nullptr ? name : u"GeometrySet");
}

HRESULT CInstanceSet::Serialize(IStream* stream, const char16_t* name) const {
    return detail::WriteSet(*this, stream, name != nullptr ? name : u"InstanceSet");
}

HRESULT CInstanceSet::Deserialize(CXmlParser*, const char16_t*) {
    return E_NOTIMPL;
}

} // namespace zeph
