/*
 * Names the framework's streamable classes and registers them, so that objects can be created from
 * the class names found in a stream. The name list and the registrations are separate, hand-kept
 * sequences in the same order; a class added to one needs adding to the other.
 */
#include "data_provider.h"

#include "vcl/class_registry.h"

namespace components {

const std::vector<std::string>& DataProviderClassNames() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> names{"TOxDataItemsList",
                                                "TOxCustomDataItemsImages",
                                                "TOxCustomDataItemsTextRenderer",
                                                "TOxBaseDataItemsListManagement",
                                                "TOxBaseDataItem",
                                                "TOxDataItemTextImpl",
                                                "TOxDataItemImageImpl",
                                                "TOxDataConsumer",
                                                "TOxDataConsumerItemSelect",
                                                "TOxDataContexts",
                                                "TOxDataContext",
                                                "TOxManagedDataContext",
                                                "TOxFixedDataContext"};
    return names;
}

// Has to run before items or lists are read, because their readers create each object by its
// registered name. The sub-items extension is absent here; an item makes its own when it reads a
// sub-item list.
void RegisterDataProviderClasses() {
    vcl::RegisterClass<TOxDataItemsList>();
    vcl::RegisterClass<TOxCustomDataItemsImages>();
    vcl::RegisterClass<TOxCustomDataItemsTextRenderer>();
    vcl::RegisterClass<TOxBaseDataItemsListManagement>();
    vcl::RegisterClass<TOxBaseDataItem>();
    vcl::RegisterClass<TOxDataItemTextImpl>();
    vcl::RegisterClass<TOxDataItemImageImpl>();
    vcl::RegisterClass<TOxDataConsumer>();
    vcl::RegisterClass<TOxDataConsumerItemSelect>();
    vcl::RegisterClass<TOxDataContexts>();
    vcl::RegisterClass<TOxDataContext>();
    vcl::RegisterClass<TOxManagedDataContext>();
    vcl::RegisterClass<TOxFixedDataContext>();
}

} // namespace components
