/*
 * Writes a set as one XML element with its members' elements nested inside. The Serialize methods
 * go through a WriteSet overload to WriteMembers, which opens the element, hands each member in
 * turn to WriteMember and closes it. The options travel as a pointer, null when the caller gave
 * none, so one loop serves both overloads.
 */
#include "document/SetElement.h"

#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/InstanceSet.h>
#include <ZephSelection/sets/ObjectSet.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "xml/XmlElementWriter.h"

#include <typeinfo>

namespace zeph {

namespace {

// The member's element with `options` when its class is one of the library's shapes; a class
// a host derived from one of them may write its own element, so only the exact classes count.
HRESULT WriteMember(const CMemberObject& member, IStream* stream, const WriteOptions* options) {
    if (options != nullptr) {
        // For a reference, typeid yields the dynamic class, so an object derived from
        // CGeometryCircle matches none of these tests and is written without the options.
        const std::type_info& type = typeid(member);
        if (type == typeid(CGeometryCircle)) {
            return static_cast<const CGeometryCircle&>(member).Serialize(stream, *options);
        }
        if (type == typeid(CGeometryRectangle)) {
            return static_cast<const CGeometryRectangle&>(member).Serialize(stream, *options);
        }
        if (type == typeid(CGeometryPolygon)) {
            return static_cast<const CGeometryPolygon&>(member).Serialize(stream, *options);
        }
        if (type == typeid(CGeometryPolyline)) {
            return static_cast<const CGeometryPolyline&>(member).Serialize(stream, *options);
        }
    }
    return member.Serialize(stream);
}

HRESULT WriteMembers(const CObjectSet& set, IStream* stream, const char16_t* name,
                     const WriteOptions* options) {
    // CObjectSet::Serialize has no default name, so a null one ends here with E_POINTER; the
    // geometry and instance sets substitute theirs beforehand.
    if (stream == nullptr || name == nullptr) {
        return E_POINTER;
    }
    detail::CXmlElementWriter element(stream, name);
    if (!element.Opened()) {
        return E_OUTOFMEMORY;
    }
    for (const CMemberObject& member : set) {
        const HRESULT status = WriteMember(member, stream, options);
        // The first failure stops the loop and its status is returned as it is; later members are
        // not written.
        if (FAILED(status)) {
            return status;
        }
    }
    // An empty set still opens and closes its element.
    return element.Close() ? S_OK : E_OUTOFMEMORY;
}

} // namespace

HRESULT detail::WriteSet(const CObjectSet& set, IStream* stream, const char16_t* name) {
    return WriteMembers(set, stream, name, nullptr);
}

HRESULT detail::WriteSet(const CObjectSet& set, IStream* stream, const char16_t* name,
                         const WriteOptions& options) {
    return WriteMembers(set, stream, name, &options);
}

HRESULT CObjectSet::Serialize(IStream* stream, const char16_t* name) const {
    return detail::WriteSet(*this, stream, name);
}

HRESULT CGeometrySet::Serialize(IStream* stream, const char16_t* name) const {
    return detail::WriteSet(*this, stream, name != nullptr ? name : u"GeometrySet");
}

HRESULT CGeometrySet::Serialize(IStream* stream, const char16_t* name,
                                const WriteOptions& options) const {
    return detail::WriteSet(*this, stream, name != nullptr ? name : u"GeometrySet", options);
}

HRESULT CInstanceSet::Serialize(IStream* stream, const char16_t* name) const {
    return detail::WriteSet(*this, stream, name != nullptr ? name : u"InstanceSet");
}

// Leaves the parser where it is: an instance set can be written but not read back through this
// method.
HRESULT CInstanceSet::Deserialize(CXmlParser*, const char16_t*) {
    return E_NOTIMPL;
}

} // namespace zeph
