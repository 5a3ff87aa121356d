/*
 * Gives each stage attribute an index k that is shared by a member-pointer table and a name table,
 * so code can walk the attributes by number. Also copies whole maps between the column-major cell
 * order and the row-major file order.
 */
#include "model/stage_types.h"

namespace {

using TAttrField = std::uint8_t TStageAttr::*;

// Members by memory index.
constexpr std::array<TAttrField, TStageAttr::Count> AttrFields = {
    &TStageAttr::StageCharacter,
    &TStageAttr::BackType,
    &TStageAttr::BlockType,
    &TStageAttr::BackVariant,
    &TStageAttr::BlockVariant,
    &TStageAttr::LadderVariant,
    &TStageAttr::BarrierVariant,
    &TStageAttr::IceVariant,
    &TStageAttr::ForbiddenFloorVariant,
    &TStageAttr::KeyVariant,
    &TStageAttr::BalloonVariant,
    &TStageAttr::MagicBallVariant,
    &TStageAttr::ConveyorVariant,
    &TStageAttr::OnOffVariant,
    &TStageAttr::RopeLadderVariant,
    &TStageAttr::SwitchVariant,
    &TStageAttr::SealedFloorVariant,
    &TStageAttr::UpdraftVariant,
    &TStageAttr::ConveyorReverserVariant,
    &TStageAttr::CloudVariant,
    &TStageAttr::MusicNo,
    &TStageAttr::StartFacing,
};

}  // namespace

// This table must stay in the same order as AttrFields, so that StageAttrNames[k] names the member
// that operator[](k) reaches.
const std::array<const char*, TStageAttr::Count> StageAttrNames = {
    "StageCharacter",
    "BackType",
    "BlockType",
    "BackVariant",
    "BlockVariant",
    "LadderVariant",
    "BarrierVariant",
    "IceVariant",
    "ForbiddenFloorVariant",
    "KeyVariant",
    "BalloonVariant",
    "MagicBallVariant",
    "ConveyorVariant",
    "OnOffVariant",
    "RopeLadderVariant",
    "SwitchVariant",
    "SealedFloorVariant",
    "UpdraftVariant",
    "ConveyorReverserVariant",
    "CloudVariant",
    "MusicNo",
    "StartFacing",
};

// at() throws std::out_of_range for any k outside 0-21. A negative k becomes a huge size_t after
// the cast and throws too.
std::uint8_t& TStageAttr::operator[](int k) { return this->*AttrFields.at(static_cast<std::size_t>(k)); }
std::uint8_t TStageAttr::operator[](int k) const { return this->*AttrFields.at(static_cast<std::size_t>(k)); }

// Each cell moves between the two index schemes. For example, cell (3, 2) goes from file byte
// 2*20+3 = 43 to cell byte 3*15+2 = 47.
TCellMap FileMapToCellMap(const TFileMap& file) {
  TCellMap cells{};
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) cells[CellIndex(x, y)] = file[FileIndex(x, y)];
  return cells;
}

// This is the inverse of FileMapToCellMap, so a round trip gives back the same map.
TFileMap CellMapToFileMap(const TCellMap& cells) {
  TFileMap file{};
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) file[FileIndex(x, y)] = cells[CellIndex(x, y)];
  return file;
}
