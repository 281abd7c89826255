/*
 * Answers interface queries for an object together with its attached extensions, and stores those
 * extensions with it. A query to an attached extension goes to its controller, which tries itself
 * first and then each extension through QueryOwnInterface. Loading makes extensions by class name
 * and attaches them through AddExtension, or fills one already attached.
 */
#include "extensible_persistent.h"

#include "hack_writer.h"

namespace components {

namespace {

// An object holds at most one extension of each class.
bool SameClass(const TAggregatedPersistent& A, const TAggregatedPersistent& B) {
    // typeid gives the actual class of each object, so a derived class and its base count as
    // different.
    return typeid(A) == typeid(B);
}

} // namespace

// ---- TAggregatedPersistent ----

vcl::HRESULT TAggregatedPersistent::QueryInterface(const vcl::TGUID& IID, void** Obj) {
    // This cannot loop: the controller asks its extensions through QueryOwnInterface and not
    // through this method.
    if (controller_ != nullptr)
        return controller_->QueryInterface(IID, Obj);
    return QueryOwnInterface(IID, Obj);
}

int32_t TAggregatedPersistent::_AddRef() {
    // A reference to an extension counts on its controller; without one nothing is counted and the
    // answer is -1.
    return controller_ != nullptr ? controller_->_AddRef() : -1;
}

int32_t TAggregatedPersistent::_Release() {
    return controller_ != nullptr ? controller_->_Release() : -1;
}

vcl::HRESULT TAggregatedPersistent::QueryOwnInterface(const vcl::TGUID&, void** Obj) {
    *Obj = nullptr;
    return vcl::E_NOINTERFACE;
}

// ---- TExtensibleInterfacedPersistent ----

TExtensibleInterfacedPersistent::TExtensibleInterfacedPersistent() = default;

// The loop only clears the back pointers; the extensions are freed after it, when extensions_ is
// destroyed.
TExtensibleInterfacedPersistent::~TExtensibleInterfacedPersistent() {
    // Extensions may ask their controller while they go: detach them first.
    for (auto& e : extensions_)
        e->controller_ = nullptr;
}

vcl::HRESULT TExtensibleInterfacedPersistent::QueryOwnInterface(const vcl::TGUID& IID, void** Obj) {
    if (vcl::IsEqualGUID(IID, vcl::IID_IInterface)) {
        *Obj = static_cast<vcl::IInterface*>(this);
        return vcl::S_OK;
    }
    *Obj = nullptr;
    return vcl::E_NOINTERFACE;
}

vcl::HRESULT TExtensibleInterfacedPersistent::QueryInterface(const vcl::TGUID& IID, void** Obj) {
    // The object's own answer wins over an extension's, and among extensions the one attached
    // first wins.
    if (QueryOwnInterface(IID, Obj) == vcl::S_OK)
        return vcl::S_OK;
    for (const auto& e : extensions_)
        if (e->QueryOwnInterface(IID, Obj) == vcl::S_OK)
            return vcl::S_OK;
    *Obj = nullptr;
    return vcl::E_NOINTERFACE;
}

TAggregatedPersistent*
TExtensibleInterfacedPersistent::AddExtension(std::unique_ptr<TAggregatedPersistent> Extension) {
    if (!Extension)
        return nullptr;
    for (const auto& e : extensions_)
        if (SameClass(*e, *Extension))
            throw EOXCLException("Implementation of that class already exists");
    // The pointer is set and the extension listed before ControllerChanged runs, so an override
    // can already use Controller() and be found by queries.
    Extension->controller_ = this;
    extensions_.push_back(std::move(Extension));
    extensions_.back()->ControllerChanged();
    return extensions_.back().get();
}

void TExtensibleInterfacedPersistent::DefineProperties(vcl::TFiler& Filer) {
    vcl::TPersistent::DefineProperties(Filer);
    // Unregistered classes are left out because reading could not make them again by name.
    std::vector<vcl::TPersistent*> stored;
    for (const auto& e : extensions_)
        if (vcl::IsClassRegistered(e->ClassName()))
            stored.push_back(e.get());
    Filer.DefineProperty(
        "Extensions",
        [this](vcl::TReader& r) {
            ReadObjectCollection(r, [this](const std::string& name) -> vcl::TPersistent* {
                TAggregatedPersistent* made = CreateRegisteredAs<TAggregatedPersistent>(name);
                if (made == nullptr)
                    return nullptr;
                // A stored extension of a class already attached replaces its values.
                for (const auto& e : extensions_)
                    if (SameClass(*e, *made)) {
                        // The new object only served to find the class; the properties that follow
                        // are read into the attached one.
                        delete made;
                        return e.get();
                    }
                return AddExtension(std::unique_ptr<TAggregatedPersistent>(made));
            });
        },
        [stored](vcl::TWriter& w) { WriteObjectCollection(w, stored); }, !stored.empty());
}

// ---- Stored form ----

void WriteObjectCollection(vcl::TWriter& Writer, const std::vector<vcl::TPersistent*>& Elements) {
    // The elements' properties are their own, not paths below the property being written.
    const std::string path = THackWriter::GetPropPath(Writer);
    THackWriter::SetPropPath(Writer, "");
    Writer.WriteValue(vcl::TValueType::vaCollection);
    for (vcl::TPersistent* element : Elements) {
        Writer.WriteListBegin();
        Writer.WritePropName("ClassName");
        Writer.WriteString(element->ClassName());
        Writer.WriteProperties(element);
        Writer.WriteListEnd();
    }
    Writer.WriteListEnd();
    THackWriter::SetPropPath(Writer, path);
}

void ReadObjectCollection(vcl::TReader& Reader,
                          const std::function<vcl::TPersistent*(const std::string&)>& Create) {
    // NextValue only looks ahead; ReadValue below takes the marker.
    if (Reader.NextValue() != vcl::TValueType::vaCollection)
        throw vcl::EReadError("Expected collection");
    Reader.ReadValue();
    while (!Reader.EndOfList()) {
        Reader.ReadListBegin();
        // The class name has to come first, since the object must exist before its properties can
        // be read into it.
        if (Reader.EndOfList() || !vcl::SameText(Reader.ReadStr(), "ClassName"))
            throw vcl::EReadError("Missing ClassName property");
        vcl::TPersistent* element = Create(Reader.ReadString());
        if (element == nullptr)
            throw vcl::EReadError("Invalid class type");
        Reader.ReadProperties(element);
    }
    Reader.ReadListEnd();
}

} // namespace components
