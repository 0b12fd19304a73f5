#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/InstanceSet.h>
#include <ZephSelection/sets/ObjectSet.h>

#include "xml/XmlElementWriter.h"

namespace zeph {

using detail::CXmlElementWriter;

HRESULT CObjectSet::Serialize(IStream* stream, const char16_t* name) const {
    if (stream == nullptr || name == nullptr) {
        return E_POINTER;
    }
    CXmlElementWriter element(stream, name);
    if (!element.Opened()) {
        return E_OUTOFMEMORY;
    }
    for (const CMemberObject* member : members) {
        const HRESULT status = member->Serialize(stream);
        if (FAILED(status)) {
            return status;
        }
    }
    return element.Close() ? S_OK : E_OUTOFMEMORY;
}

HRESULT CGeometrySet::Serialize(IStream* stream, const char16_t* name) const {
    return CObjectSet::Serialize(stream, name != nullptr ? name : u"GeometrySet");
}

HRESULT CInstanceSet::Serialize(IStream* stream, const char16_t* name) const {
    return CObjectSet::Serialize(stream, name != nullptr ? name : u"InstanceSet");
}

HRESULT CInstanceSet::Deserialize(CXmlParser*, const char16_t*) {
    return E_NOTIMPL;
}

} // namespace zeph
