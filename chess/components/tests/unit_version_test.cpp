/*
 * Checks the unit-version registry at three levels: the plain container with made-up module
 * handles, the process-shared page found by trying a fixed row of addresses, and the links through
 * which modules share one registry on that page. The page tests use real addresses of this
 * process, so each has to leave the candidates unmapped for the next. CandidatePages and Mark
 * prepare the address space, and IsMapped looks at it afterwards.
 */
#include "components/library_units.h"
#include "components/process_shared_block.h"
#include "components/unit_version_registry.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using namespace components;

namespace {

const TUnitVersionInfo kFirst{"a.pas", "1", "today", "OXU\\source", "", nullptr};
const TUnitVersionInfo kSecond{"b.pas", "2", "today", "OXU\\source", "", nullptr};
const TUnitVersionInfo kFirstAgain = kFirst; // same texts, another record

std::vector<const TUnitVersionInfo*> RecordsOf(const TUnitVersioningModule& module) {
    std::vector<const TUnitVersionInfo*> records;
    for (int i = 0; i < module.Count(); ++i)
        records.push_back(module.Items(i).Info());
    return records;
}

// Asks mincore, which fails when nothing is mapped there. The address must be the start of a page,
// since mincore also fails on an unaligned one and that would read as unmapped.
bool IsMapped(uintptr_t address) {
    unsigned char resident = 0;
    return mincore(reinterpret_cast<void*>(address), 1, &resident) == 0;
}

// Pages mapped by a test at candidate addresses, unmapped when it ends.
class CandidatePages {
public:
    ~CandidatePages() {
        for (void* page : pages_)
            munmap(page, PageSize());
    }
    // Maps a read-write page at candidate Try and answers it.
    TProcessSharedPage* Occupy(int Try) {
        // MAP_FIXED_NOREPLACE makes mmap fail instead of replacing what is already there, so a
        // page left over at this address shows up in the check below.
        void* page = mmap(reinterpret_cast<void*>(SharedPageCandidate(Try)), PageSize(),
                          PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        EXPECT_EQ(page, reinterpret_cast<void*>(SharedPageCandidate(Try)));
        pages_.push_back(page);
        return static_cast<TProcessSharedPage*>(page);
    }
    static size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

private:
    std::vector<void*> pages_;
};

// A page that carries this process's marks and the given identifier.
void Mark(TProcessSharedPage* page, const std::string& identifier) {
    // Both marks are derived from the process id, so the same bytes seen in a forked child do not
    // match there.
    const auto pid = static_cast<uint64_t>(getpid());
    page->FirstMark = pid ^ FirstMarkKey;
    page->SecondMark = pid ^ SecondMarkKey;
    // The identifier is stored as a length byte and then its characters without a terminator:
    // "OtherName" becomes 9 followed by nine bytes.
    page->Identifier[0] = static_cast<uint8_t>(identifier.size());
    std::memcpy(page->Identifier + 1, identifier.data(), identifier.size());
    page->RefCount = 1;
}

} // namespace

TEST(UnitVersioning, AModuleKeepsEachRecordObjectOnce) {
    TUnitVersioning registry;
    registry.Add(0x1000, &kFirst);
    registry.Add(0x1000, &kFirst);
    // Equal texts do not count as a duplicate; the record's address decides, so module 0x1000 ends
    // with two records.
    registry.Add(0x1000, &kFirstAgain);
    registry.Add(0x2000, &kSecond);
    ASSERT_EQ(registry.ModuleCount(), 2);
    EXPECT_EQ(RecordsOf(registry.Modules(0)), (std::vector<const TUnitVersionInfo*>{&kFirst, &kFirstAgain}));
    EXPECT_EQ(registry.Modules(1).Instance(), 0x2000u);
}

TEST(UnitVersioning, RemovingAModuleDropsAllItsRecordsAndUnknownModulesChangeNothing) {
    TUnitVersioning registry;
    registry.Add(0x1000, &kFirst);
    registry.Add(0x1000, &kSecond);
    registry.Add(0x2000, &kSecond);
    registry.UnregisterModule(0x3000);
    EXPECT_EQ(registry.ModuleCount(), 2);
    registry.UnregisterModule(0x1000);
    ASSERT_EQ(registry.ModuleCount(), 1);
    EXPECT_EQ(registry.Modules(0).Instance(), 0x2000u);
    registry.UnregisterModule(0x1000);
    EXPECT_EQ(registry.ModuleCount(), 1);
}

TEST(SharedPage, CandidatesStepDownFromTheTopIn64KiBSteps) {
    const uintptr_t top = SharedPageCandidate(0);
    EXPECT_EQ(top % 0x10000, 0u);
    // Twenty steps of 0x10000 put this candidate 0x140000 below the top.
    EXPECT_EQ(SharedPageCandidate(20), top - 20 * 0x10000);
}

TEST(SharedPage, IsFoundAgainByItsMarksAndReturnedWhenTheLastHolderLetsGo) {
    // Starts at a value no successful call gives, so the 1 below must have been written by the
    // call.
    int32_t count = -1;
    void** first = FindOrCreateProcessSharedBlock("BrastelTest", count);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(count, 1);
    // A null payload on a new page is how GetRegistry can tell that no registry has been published
    // yet.
    EXPECT_EQ(*first, nullptr);
    void** second = FindOrCreateProcessSharedBlock("BrastelTest", count);
    EXPECT_EQ(second, first);
    EXPECT_EQ(count, 2);

    // The call answers the address of Payload inside the page; taking off the field's offset gives
    // the page's start.
    const auto page = reinterpret_cast<uintptr_t>(first) - offsetof(TProcessSharedPage, Payload);
    EXPECT_EQ(page, SharedPageCandidate(0));
    // Both pointers are equal, so a release gives back a hold and not a particular pointer: 2 to 1
    // keeps the page, 1 to 0 unmaps it.
    EXPECT_EQ(ReleaseProcessSharedBlock(second), 1);
    EXPECT_TRUE(IsMapped(page));
    EXPECT_EQ(ReleaseProcessSharedBlock(first), 0);
    EXPECT_FALSE(IsMapped(page));
    // TUnitVersionRegistryLink::Finalize relies on this 0 when it has a private registry and no
    // page: a positive answer would make it write through a null payload.
    EXPECT_EQ(ReleaseProcessSharedBlock(nullptr), 0);
}

TEST(SharedPage, PagesThatAreNotOursArePassedOver) {
    CandidatePages pages;
    pages.Occupy(0);                                // marks of nobody
    Mark(pages.Occupy(1), "OtherName");             // another identifier
    TProcessSharedPage* readOnly = pages.Occupy(2); // right marks, but not writable
    Mark(readOnly, "BrastelTest");
    // The protection changes only after Mark has written, as writing to a read-only page would
    // fault.
    mprotect(readOnly, CandidatePages::PageSize(), PROT_READ);
    TProcessSharedPage* otherProcess = pages.Occupy(3); // a forked parent's page
    Mark(otherProcess, "BrastelTest");
    // One changed bit spoils the first mark while the second still fits, so a single wrong mark
    // must be enough to reject the page.
    otherProcess->FirstMark ^= 1;

    int32_t count = 0;
    void** payload = FindOrCreateProcessSharedBlock("BrastelTest", count);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(payload) - offsetof(TProcessSharedPage, Payload),
              SharedPageCandidate(4));
    EXPECT_EQ(count, 1);
    ReleaseProcessSharedBlock(payload);
}

TEST(SharedPage, AnExistingMarkedPageIsJoined) {
    CandidatePages pages;
    pages.Occupy(0);
    TProcessSharedPage* existing = pages.Occupy(1);
    Mark(existing, "BrastelTest");
    int32_t count = 0;
    EXPECT_EQ(FindOrCreateProcessSharedBlock("BrastelTest", count), &existing->Payload);
    // Mark set the count to 1 for a holder already there, so joining makes it 2. The page itself
    // goes with the CandidatePages object.
    EXPECT_EQ(count, 2);
}

TEST(SharedPage, NoFreeCandidateGivesNoPageAndThenAPrivateRegistry) {
    CandidatePages pages;
    for (int i = 0; i < SharedPageTries; ++i)
        pages.Occupy(i);
    int32_t count = 7;
    EXPECT_EQ(FindOrCreateProcessSharedBlock("BrastelTest", count), nullptr);
    EXPECT_EQ(count, 0);

    // Declared after pages and so destroyed first; its destructor frees the private registry.
    TUnitVersionRegistryLink module;
    EXPECT_NE(module.GetRegistry(), nullptr);
    EXPECT_TRUE(module.IsOwner());
}

TEST(RegistryLink, TwoModulesShareOneRegistryAndTheOtherLosesItWhenTheOwnerEnds) {
    TUnitVersionRegistryLink owner;
    TUnitVersionRegistryLink other;
    TUnitVersioning* registry = owner.GetRegistry();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(owner.IsOwner());
    EXPECT_EQ(other.GetRegistry(), registry);
    EXPECT_FALSE(other.IsOwner());
    const auto page = SharedPageCandidate(0);
    EXPECT_EQ(reinterpret_cast<TProcessSharedPage*>(page)->RefCount, 2);

    // The count falls from 2 to 1, so the page stays and the owner clears its payload before
    // deleting the registry. The other link reads the page on each call and therefore sees null.
    owner.Finalize();
    EXPECT_EQ(other.GetRegistry(), nullptr);
    EXPECT_EQ(other.GetRegistry(), nullptr); // and it does not make a registry of its own
    EXPECT_EQ(reinterpret_cast<TProcessSharedPage*>(page)->RefCount, 1);
    other.Finalize();
    EXPECT_FALSE(IsMapped(page));
}

TEST(RegistryLink, TheOwnerOutlivingTheOtherModuleKeepsTheRegistry) {
    TUnitVersionRegistryLink owner;
    TUnitVersionRegistryLink other;
    TUnitVersioning* registry = owner.GetRegistry();
    other.GetRegistry()->Add(0x2000, &kSecond);
    // A link that is not the owner only gives back its hold on the page, so the record it added
    // stays in the registry.
    other.Finalize();
    EXPECT_EQ(owner.GetRegistry(), registry);
    EXPECT_EQ(registry->ModuleCount(), 1);
    owner.Finalize();
    EXPECT_FALSE(IsMapped(SharedPageCandidate(0)));
}

TEST(LibraryUnits, StartUpRegistersEveryUnitOnceAndShutDownLetsTheRegistryGo) {
    InitializeComponentLibrary();
    InitializeComponentLibrary(); // counted, not run again
    TUnitVersioning* registry = GetUnitVersionRegistry();
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(registry->ModuleCount(), 1);
    const TUnitVersioningModule& module = registry->Modules(0);
    EXPECT_EQ(module.Instance(), HInstance());
    ASSERT_EQ(module.Count(), static_cast<int>(LibraryUnits().size()));
    // Records keep the order they were added in, so the first one is the first library unit's own
    // record object.
    EXPECT_EQ(module.Items(0).Info(), &LibraryUnits().front().Info);
    EXPECT_EQ(module.Items(0).Info()->Folder, "OXU\\source");

    FinalizeComponentLibrary();
    // Two start-ups need two shut-downs; the first only lowers the counter.
    EXPECT_TRUE(IsMapped(SharedPageCandidate(0)));
    FinalizeComponentLibrary();
    EXPECT_FALSE(IsMapped(SharedPageCandidate(0)));
    FinalizeComponentLibrary(); // unbalanced: nothing
}
