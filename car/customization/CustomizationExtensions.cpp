/*
 * Turns lists of item indexes into calls on the car's CustomizationBehaviour, and converts such
 * lists to and from text. The three methods that apply a whole list look up the behaviour first
 * and then share ApplyIndexes, which walks the set's categories in order, asks StoredItemIndex for
 * an index, parses the item's parameters and hands both over. Reading a text checks only its form;
 * whether an index fits the car shows when it is applied. A std::exception raised while applying
 * or decoding is logged and does not reach the caller.
 */
#include "car/customization/CustomizationExtensions.h"

#include "car/CarController.h"
#include "car/customization/CustomizationBehaviour.h"
#include "core/common/LittleEndianReader.h"
#include "core/common/LittleEndianWriter.h"
#include "data/gamedata/CarData.h"
#include "data/gamedata/CustomizationRecords.h"
#include "data/gamedata/GameDataListCodec.h"
#include "data/gamedata/SlotCarData.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace zephrin {
namespace {

// The result can be null, so callers test it before they dereference it.
CustomizationBehaviour* BehaviourOf(CarController& car) {
    return car.gameObject().GetComponent<CustomizationBehaviour>();
}

/// Reads a list from its bytes; throws when they do not hold what they announce.
std::vector<int32_t> ReadList(const std::vector<uint8_t>& bytes) {
    LittleEndianReader reader(bytes);
    const int32_t count = reader.ReadInt32();
    // The count comes from the text itself. A negative one is refused before the cast to size_t
    // below, where -1 would become a huge length.
    if (count < 0) throw std::invalid_argument("Count is negative.");
    // Checked against the bytes that remain before anything is allocated.
    const auto block = reader.ReadBlock(count, 4);
    std::vector<int32_t> ids(static_cast<std::size_t>(count));
    // Entry i starts 4 * i bytes into the block, which begins after the count: two indexes take 12
    // bytes in all, and the second is at offset 4 of the block.
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = LittleEndianReader::Int32At(block.data() + 4 * i);
    return ids;
}

/// False without a log for an empty text or no bytes; false with `failure` logged for a broken
/// text, leaving `ids` as it was.
bool ReadListText(std::string_view text, std::vector<int32_t>& ids, const char* failure) {
    if (text.empty()) return false;
    try {
        const auto bytes = GameDataListCodec::Base64Decode(text);
        if (!bytes) throw std::invalid_argument("The text is not Base64.");
        if (bytes->empty()) return false;
        // ReadList fills its own vector, so a throw inside it skips this assignment. A count of 0
        // is a valid empty list and gives true, unlike an empty text.
        ids = ReadList(*bytes);
        return true;
    } catch (const std::exception& error) {
        // `failure` has to end with an opened "(length ", because the number and the closing
        // bracket are added here: a text of 10 characters logs "(length 10). " and then the
        // reason.
        engine::Log::Error(failure + std::to_string(text.size()) + "). " + error.what());
        return false;
    }
}

// Applies one item per category and stops at the first that fails. The position in the set picks
// the index, while the category's Type decides how the item is parsed and shown, so the two
// numbers need not match. With three categories, `indexes` {2} and defaults {0, 1}, the items
// applied are 2, 1 and 0.
bool ApplyIndexes(CarController& car, CustomizationBehaviour& behaviour, const std::vector<int32_t>& indexes,
                  const CarData& carData, const char* prefix) {
    try {
        // A car without a customization set has nothing to dress.
        if (!carData.Customization) return true;
        const auto& categories = carData.Customization->Categories;
        for (std::size_t i = 0; i < categories.size(); ++i) {
            const auto& category = categories[i];
            if (!category || !category->Items) throw std::invalid_argument("category " + std::to_string(i) + " is missing.");
            const auto& items = category->Items->List;
            const int32_t index = CustomizationExtensions::StoredItemIndex(indexes, carData, i);
            // Only an absent index falls back to a default. A stored one is used as it stands, so
            // -1, or 5 in a list of five items, throws here, as does an empty entry in the item
            // list.
            if (index < 0 || static_cast<std::size_t>(index) >= items.size() || !items[static_cast<std::size_t>(index)]) {
                throw std::out_of_range("item " + std::to_string(index) + " of category " + std::to_string(i) +
                                        " is out of range.");
            }
            const CustomizationItemData& item = *items[static_cast<std::size_t>(index)];
            behaviour.ApplyCustomizationItem(category->Type, item,
                                             CustomizationExtensions::ParseParameters(category->Type, item),
                                             item.IgnoreTextures);
        }
        (void)car;
        return true;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string(prefix) + error.what());
        return false;
    }
}

}  // namespace

std::vector<CustomizationParameter> CustomizationExtensions::ParseParameters(int32_t categoryType,
                                                                             const CustomizationItemData& item) {
    std::vector<CustomizationParameter> parameters;
    parameters.reserve(4);
    // These categories carry a bare number in each text; the others, unknown types included, go to
    // the parser for name, type and value.
    const bool number = categoryType == static_cast<int32_t>(CategoryType::DiskFront) ||
                        categoryType == static_cast<int32_t>(CategoryType::DiskRear) ||
                        categoryType == static_cast<int32_t>(CategoryType::PlateBase);
    for (const std::string& text : item.Parameters) {
        const auto parameter = number ? CustomizationParameter::CreateDiskParameter(text)
                                      : CustomizationParameter::CreateMaterialParameter(text);
        // A skipped text leaves no gap: if the first of three fails, the second lands at position
        // 0, so positions here can differ from those in the item's own list.
        if (parameter) parameters.push_back(*parameter);
    }
    return parameters;
}

bool CustomizationExtensions::ApplyCustomization(CarController& car, const SlotCarData& slot, const CarData& carData) {
    CustomizationBehaviour* behaviour = BehaviourOf(car);
    if (!behaviour) {
        engine::Log::Error("CustomizationExtensions.ApplyCustomization: customizationBeh is null.");
        return false;
    }
    return ApplyIndexes(car, *behaviour, slot.CustomizationItems, carData, "CustomizationExtensions.ApplyCustomization: ");
}

bool CustomizationExtensions::ApplyCustomization(CarController& car, const std::vector<int32_t>& itemIds,
                                                 const CarData& carData) {
    CustomizationBehaviour* behaviour = BehaviourOf(car);
    if (!behaviour) {
        engine::Log::Error("CustomizationExtensions.ApplyCustomization 2: customizationBeh is null.");
        return false;
    }
    return ApplyIndexes(car, *behaviour, itemIds, carData, "CustomizationExtensions.ApplyCustomization 2: ");
}

bool CustomizationExtensions::ApplyCustomizationDefault(CarController& car, const CarData& carData) {
    CustomizationBehaviour* behaviour = BehaviourOf(car);
    if (!behaviour) {
        engine::Log::Error("ApplyCustomizationDefault.ApplyCustomization: customizationBeh is null.");
        return false;
    }
    // Without a default list the vector stays empty, and StoredItemIndex then answers 0 for each
    // category, which selects its first item.
    const std::vector<int32_t> indexes =
        carData.CustomizationDefault ? carData.CustomizationDefault->Indexes : std::vector<int32_t>{};
    return ApplyIndexes(car, *behaviour, indexes, carData, "CustomizationExtensions.ApplyCustomization: ");
}

void CustomizationExtensions::ApplyCustomizationItem(CarController& car, int32_t categoryType,
                                                     const CustomizationItemData& item) {
    CustomizationBehaviour* behaviour = BehaviourOf(car);
    if (!behaviour) {
        engine::Log::Error("CustomizationExtensions.ApplyCustomizationItem: customizationBeh is null.");
        return;
    }
    // Nothing is returned to the caller, so the log entry is the only sign that an item failed.
    try {
        behaviour->ApplyCustomizationItem(categoryType, item, ParseParameters(categoryType, item), item.IgnoreTextures);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("CustomizationExtensions.ApplyCustomizationItem: ") + error.what());
    }
}

bool CustomizationExtensions::DeserializeCustomization(SlotCarData& slot, std::string_view text) {
    std::vector<int32_t> ids;
    if (!ReadListText(text, ids, "CustomizationExtensions.DeserializeCustomization: Invalid customization data (length ")) {
        return false;
    }
    // Reached only once the whole text has been read, so a broken one neither alters the slot nor
    // triggers a save. The new list must be in place before the save call.
    slot.CustomizationItems = std::move(ids);
    slot.SaveCustomizationItems();
    return true;
}

bool CustomizationExtensions::DeserializeCustomization(std::string_view text, std::vector<int32_t>& itemIds) {
    return ReadListText(text, itemIds,
                        "CustomizationExtensions.DeserializeCustomization: Invalid customization list data (length ");
}

std::string CustomizationExtensions::SerializeCustomization(const std::vector<int32_t>& itemIds) {
    LittleEndianWriter writer;
    // The count goes first because ReadList needs it to size the block. An empty list still writes
    // these four bytes, so its text is not empty and reads back as a list of no items.
    writer.WriteInt32(static_cast<int32_t>(itemIds.size()));
    for (const int32_t id : itemIds) writer.WriteInt32(id);
    return GameDataListCodec::Base64Encode(writer.Bytes());
}

int32_t CustomizationExtensions::StoredItemIndex(const std::vector<int32_t>& indexes, const CarData& carData,
                                                 std::size_t categoryIndex) {
    // The order matters: the list's own value wins, then the car's default at the same position,
    // then 0.
    if (categoryIndex < indexes.size()) return indexes[categoryIndex];
    const auto& defaults = carData.CustomizationDefault;
    if (defaults && categoryIndex < defaults->Indexes.size()) return defaults->Indexes[categoryIndex];
    return 0;
}

std::vector<int32_t> CustomizationExtensions::WithDefaults(std::vector<int32_t> indexes, const CarData& carData) {
    const std::size_t count = carData.Customization ? carData.Customization->Categories.size() : 0;
    // Starting at the current size means that each lookup lies past the end of `indexes` and
    // yields a default. A list longer than the set is not cut, and a car without a set gets its
    // list back unchanged.
    for (std::size_t i = indexes.size(); i < count; ++i) indexes.push_back(StoredItemIndex(indexes, carData, i));
    return indexes;
}

// The result is a position, usable with the index lists, and not the type number. Null entries are
// passed over here, whereas ApplyIndexes throws on them.
int32_t CustomizationExtensions::FindCategoryIndex(const CustomizationSetData& set, int32_t categoryType) {
    for (std::size_t i = 0; i < set.Categories.size(); ++i) {
        if (set.Categories[i] && set.Categories[i]->Type == categoryType) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace zephrin
