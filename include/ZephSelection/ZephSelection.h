#pragma once

// Everything a drawing host needs: include this header, or one subsystem header at a time. The
// module's entry points and their Windows-style types (BOOL, TRUE, FALSE, ...) are not
// included, so that a host whose own headers define those as macros compiles; a registration
// tool includes <ZephSelection/module/EntryPoints.h> itself.

#include <ZephSelection/Version.h>
#include <ZephSelection/document/SelectionDocument.h>
#include <ZephSelection/geometry/PointLocation.h>
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/geometry/PreparedOutline.h>
#include <ZephSelection/geometry/TessellationInfo.h>
#include <ZephSelection/geometry/Transformer.h>
#include <ZephSelection/persistence/MemberObject.h>
#include <ZephSelection/platform/FileStream.h>
#include <ZephSelection/platform/MemoryStream.h>
#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/platform/Utf8.h>
#include <ZephSelection/platform/WriteOnlyStream.h>
#include <ZephSelection/platform/WriteOptions.h>
#include <ZephSelection/runtime/Guid.h>
#include <ZephSelection/runtime/TypeLibrary.h>
#include <ZephSelection/select/SelectionIndex.h>
#include <ZephSelection/select/SelectionPredicates.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/sets/InstanceMemberObject.h>
#include <ZephSelection/sets/InstanceSet.h>
#include <ZephSelection/sets/ObjectSet.h>
#include <ZephSelection/sets/ObjectSetEnumerator.h>
#include <ZephSelection/sets/SelectionCriteria.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>
#include <ZephSelection/xml/XmlAttribute.h>
#include <ZephSelection/xml/XmlAttributedNode.h>
#include <ZephSelection/xml/XmlBeginElement.h>
#include <ZephSelection/xml/XmlComment.h>
#include <ZephSelection/xml/XmlEndElement.h>
#include <ZephSelection/xml/XmlNode.h>
#include <ZephSelection/xml/XmlParser.h>
#include <ZephSelection/xml/XmlProcessingInstruction.h>
#include <ZephSelection/xml/XmlTextElement.h>
