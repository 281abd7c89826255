/*
 * Exercises four ownership helpers of the component library: a critical section used as an
 * interface, the list of run-time type descriptions, the list of mapped files and the list of
 * property engines. Each test builds its own object on the stack, drives it through its public
 * calls and checks the outcome by counts, by recorded order or by asking the kernel. The tests
 * share no state.
 */
#include "components/intf_critical_section.h"
#include "components/mapped_file_list.h"
#include "components/property_engine_list.h"
#include "components/type_info_list.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

using namespace components;

TEST(IntfCriticalSection, AnswersOnlyTheBasicInterface) {
    TOxuIntfCriticalSection section;
    void* intf = nullptr;
    EXPECT_EQ(section.QueryInterface(vcl::IID_IInterface, &intf), vcl::S_OK);
    EXPECT_EQ(intf, static_cast<vcl::IInterface*>(&section));
    const vcl::TGUID unknown{1, 2, 3, {}};
    EXPECT_EQ(section.QueryInterface(unknown, &intf), vcl::E_NOINTERFACE);
    // intf still held the section's address from the first query, so this shows that a refused
    // query clears it.
    EXPECT_EQ(intf, nullptr);
}

TEST(IntfCriticalSection, AnotherThreadWaitsUntilTheLastReferenceIsDropped) {
    TOxuIntfCriticalSection section;
    std::vector<std::string> events; // written only while holding the section
    std::latch workerStarted(1);
    // Declared outside the block because the join must come after both references are dropped;
    // joining inside would wait for a worker that waits for the section.
    std::thread worker;
    {
        TInterfaceReference held(section);
        TInterfaceReference again(section); // the holder may take it again
        worker = std::thread([&] {
            workerStarted.count_down();
            TInterfaceReference mine(section);
            events.push_back("worker");
        });
        // The latch proves only that the worker runs, not that it already waits. The order of
        // events holds either way, since "main" is pushed while the section is held.
        workerStarted.wait();
        events.push_back("main");
    }
    worker.join();
    EXPECT_EQ(events, (std::vector<std::string>{"main", "worker"}));
}

TEST(TypeInfoList, RemovingDropsReferencesAndTakesDependentTypesAlong) {
    TDynamicTypeInfoList list;
    auto element = std::make_unique<TDynamicTypeInfo>(TDynamicTypeInfo{"TElement"});
    auto base =
        std::make_unique<TDynamicTypeInfo>(TDynamicTypeInfo{"TBase", TDynamicTypeKind::tkEnumeration});
    base->BaseType = base.get(); // its own base: nothing more to remove
    auto set =
        std::make_unique<TDynamicTypeInfo>(TDynamicTypeInfo{"TSet", TDynamicTypeKind::tkSet, element.get()});
    auto sub = std::make_unique<TDynamicTypeInfo>(
        TDynamicTypeInfo{"TSub", TDynamicTypeKind::tkEnumeration, nullptr, base.get(), 2});
    TDynamicTypeInfo* setInfo = set.get();
    TDynamicTypeInfo* subInfo = sub.get();
    for (auto* info : {&element, &base, &set, &sub})
        list.Add(std::move(*info));

    list.Remove(setInfo); // the set and its element type go
    EXPECT_EQ(list.Count(), 2);
    // TSub starts with a count of 2, so this leaves 1 and does not reach TBase.
    list.Remove(subInfo); // still referenced once
    EXPECT_EQ(list.Count(), 2);
    TDynamicTypeInfo stranger;
    list.Remove(&stranger);
    EXPECT_EQ(list.Count(), 2);
    list.Clear(); // the enumeration and then its base
    EXPECT_EQ(list.Count(), 0);
}

TEST(MappedFileList, ReleasesEveryViewAndItsHandle) {
    TMappedFileList list;
    const int fd = memfd_create("brastel-mapped", 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    void* view = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(view, MAP_FAILED);
    list.Add({view, 4096, fd});
    EXPECT_EQ(list.Count(), 1);

    list.UnmapAll();
    EXPECT_EQ(list.Count(), 0);
    unsigned char resident = 0;
    // mincore fails on an unmapped page and fcntl on a closed descriptor, so the list must have
    // released both.
    EXPECT_NE(mincore(view, 1, &resident), 0);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST(PropertyEngineList, FreesItsEntriesFromTheLast) {
    // Must outlive the list, because the engines write to it from their destructors.
    std::vector<int> freed;
    class Engine : public TOxAppStoragePropertyEngine {
    public:
        Engine(std::vector<int>& log, int id) : log_(log), id_(id) {}
        ~Engine() override { log_.push_back(id_); }

    private:
        std::vector<int>& log_;
        int id_;
    };
    {
        TOxAppStoragePropertyEngineList list;
        for (int id = 1; id <= 3; ++id)
            list.Add(std::make_unique<Engine>(freed, id));
    }
    EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
}
