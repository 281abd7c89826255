/*
 * Reads the processor's identification into a plain record and publishes it as form properties.
 * FillCPUInfo clears the record, asks the system source for functions 0 and 1, and goes on to the
 * extended functions only for one vendor. The object fills its record once, in its constructor,
 * and its property writers serve that stored copy; only ExistCPUInfo asks the processor again.
 * Stored values are skipped on loading, so a form never overrides what the running machine
 * reports.
 */
#include "vesk_cpu_info_object.h"

#include "system_source.h"

#include "vcl/filer.h"

#include <cstring>

namespace widgets {

namespace {

bool Bit(uint32_t Value, int Index) {
    return ((Value >> Index) & 1) != 0;
}

// Appends each register's four bytes in memory order, which on a little-endian processor puts the
// low byte first. Zero bytes are kept, so the text always has four characters per register.
std::string RegisterText(std::initializer_list<uint32_t> Registers) {
    std::string text;
    for (uint32_t r : Registers) {
        char bytes[4];
        std::memcpy(bytes, &r, 4);
        text.append(bytes, 4);
    }
    return text;
}

// The function-1 EDX bits of the first thirteen flags.
constexpr int kStandardBits[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 15, 23};

// A property that is written with the form and whose stored value is ignored on reading.
void DefineReadOnly(vcl::TFiler& Filer, const std::string& Name, vcl::TWriterProc Write) {
    // The reader must still consume the value, or the stream would stand in the middle of it at
    // the next property. The final true has the property written whatever its value.
    Filer.DefineProperty(
        Name, [](vcl::TReader& r) { r.SkipValue(); }, std::move(Write), true);
}

} // namespace

// Indexed by TVeskCPUFeature. These strings are also the names in the form stream, so respelling
// one would break the match with forms already saved.
const std::array<const char*, cfFeatureCount> TVeskCPUInfoObject::FeatureNames = {
    "FPU",
    "VirtualModeExtensions",
    "DebuggingExtensions",
    "PageSizeExtensions",
    "TimeStampCoutner",
    "K86_ModelSpecificRegisters",
    "MachineCheckException",
    "CMP_XCHG_8B",
    "APIC",
    "MemoryTypeRangeRegisters",
    "GlobalPaging",
    "Cond_MOVE_Instruct",
    "MMX",
    "SysCallAndSysRet",
    "FPCond_MOVE_Instruct",
    "AMD3DNow",
};

bool HasCPUID() {
    return SystemSource().HasCpuid();
}

uint32_t MaxExtendedCPUIDLeaf() {
    return HasCPUID() ? SystemSource().Cpuid(0x80000000u).Eax : 0;
}

bool FillCPUInfo(TVeskCPUInfo& Info) {
    // Cleared before the check, so a false answer leaves an empty record, not stale values.
    Info = {};
    if (!HasCPUID())
        return false;
    TSystemSource& source = SystemSource();
    const TCpuidRegisters vendor = source.Cpuid(0);
    Info.VendorId = RegisterText({vendor.Ebx, vendor.Edx, vendor.Ecx});
    const TCpuidRegisters features = source.Cpuid(1);
    // Three four-bit fields from the bottom of EAX: 0x673 gives stepping 3, model 7 and family 6.
    Info.Stepping = static_cast<int32_t>(features.Eax & 0xF);
    Info.Model = static_cast<int32_t>((features.Eax >> 4) & 0xF);
    Info.Family = static_cast<int32_t>((features.Eax >> 8) & 0xF);
    // The table's index is the feature's ordinal: entry 12, cfMMX, reads bit 23.
    for (size_t i = 0; i < std::size(kStandardBits); ++i)
        Info.Features[i] = Bit(features.Edx, kStandardBits[i]);

    const uint32_t maxExtended = MaxExtendedCPUIDLeaf();
    if (Info.VendorId != "AuthenticAMD" || (maxExtended & 0xFF) == 0)
        return true;
    const TCpuidRegisters extended = source.Cpuid(0x80000001u);
    Info.Features[cfSysCallAndSysRet] = Bit(extended.Edx, 11);
    Info.Features[cfFPConditionalMove] = Bit(extended.Edx, 16);
    Info.Features[cfAMD3DNow] = Bit(extended.Edx, 31);
    if (maxExtended >= 0x80000004u) {
        std::string brand;
        for (uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
            const TCpuidRegisters r = source.Cpuid(leaf);
            brand += RegisterText({r.Eax, r.Ebx, r.Ecx, r.Edx});
        }
        // Three leaves give 48 characters; the text ends at the first zero byte, or keeps all 48
        // when there is none.
        Info.BrandName = brand.substr(0, brand.find('\0'));
    }
    return true;
}

TVeskCPUInfoObject::TVeskCPUInfoObject() {
    FillCPUInfo(info_);
}

void TVeskCPUInfoObject::DefineProperties(vcl::TFiler& Filer) {
    DefineReadOnly(Filer, "IDString", [this](vcl::TWriter& w) { w.WriteString(info_.VendorId); });
    DefineReadOnly(Filer, "CPUName", [this](vcl::TWriter& w) { w.WriteString(info_.BrandName); });
    DefineReadOnly(Filer, "Stepping", [this](vcl::TWriter& w) { w.WriteInteger(info_.Stepping); });
    DefineReadOnly(Filer, "Model", [this](vcl::TWriter& w) { w.WriteInteger(info_.Model); });
    DefineReadOnly(Filer, "Family", [this](vcl::TWriter& w) { w.WriteInteger(info_.Family); });
    for (size_t i = 0; i < FeatureNames.size(); ++i)
        DefineReadOnly(Filer, FeatureNames[i],
                       [this, i](vcl::TWriter& w) { w.WriteBoolean(info_.Features[i]); });
    DefineReadOnly(Filer, "ExistCPUInfo", [this](vcl::TWriter& w) { w.WriteBoolean(ExistCPUInfo()); });
}

} // namespace widgets
