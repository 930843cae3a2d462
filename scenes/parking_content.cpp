/*
 * Loads the parking cars and levels into one service per runtime. Get fetches the service and
 * calls EnsureLoaded, which reads the garage and then the levels on the first call only. Bad
 * garage data is logged and replaced by a built-in list, while an error in a level file is not
 * caught here and reaches the caller. Sections supplies the parking checks that are passed along
 * with each level load.
 */
#include "scenes/parking_content.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/engine/data_files.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/data_node.h"
#include "platform/render/model_library.h"

namespace {
// N of brake force per kg of car: about 0.9 g at full pedal.
constexpr float kBrakingPerKg = 8.8f;

// The built-in garage, used where data/vehicles.json is missing or bad.
std::vector<GarageCar> BuiltInGarage() {
  // Ten cars, the count LoadGarage also demands, with the first one free. Power climbs by 30 per
  // car, from 220 for Car0 to 490 for Car9; the rest of the spec keeps CarSpec's defaults.
  std::vector<GarageCar> cars;
  const int prices[] = {0, 500, 1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000};
  for (int i = 0; i < 10; ++i) {
    GarageCar c;
    c.name = "Car" + std::to_string(i);
    c.model = "car";
    c.price = prices[i];
    c.spec.power = 220 + 30.0f * i;
    cars.push_back(c);
  }
  return cars;
}
}  // namespace

ParkingContent& ParkingContent::Get() {
  ParkingContent& c = CurrentRuntime().Service<ParkingContent>();
  c.EnsureLoaded();
  return c;
}

std::string ParkingContent::LevelPath(int k) {
  // The number is padded to two digits, so level 3 reads level03.json.
  return DataPath(fmt::format("levels/parking/level{:02d}.json", k));
}

std::vector<LevelSection> ParkingContent::Sections() {
  // The approach path is read only to check it: the coordinates and the reverse flag are dropped
  // afterwards. A step whose "at" holds three numbers is rejected.
  return {{"parking", [](const DataNode& p) {
             for (const DataNode& step : p["approach"].Elements()) {
               std::vector<float> at;
               for (const DataNode& v : step["at"].Elements()) at.push_back(LevelCoordinate(v));
               if (at.size() != 2) step["at"].Fail("[x, z] (2 numbers)");
               step["reverse"].Bool(false);
             }
           },
           // Without its start pose or its parking spot, a level cannot be played.
           [](const LevelData& level) {
             RequireSpawn(level, "CarStart", "spawns", "the car's start pose");
             // One such zone is enough, and further ones are accepted.
             bool spot = std::any_of(level.zones.begin(), level.zones.end(),
                                     [](const LevelZone& z) { return z.tag == "success"; });
             if (!spot)
               throw DataError("zones", "expected a zone tagged \"success\" (the parking spot), "
                                        "but there is none");
           }}};
}

void ParkingContent::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  LoadGarage();
  LoadLevels();
}

void ParkingContent::LoadGarage() {
  const std::string file = DataPath("vehicles.json");
  try {
    nlohmann::json doc = ReadDataFile(file);
    DataNode root(&doc, "");
    // Cars collect in a local list and reach the garage only once all have passed, so file cars
    // and built-in cars never mix: a bad tenth entry discards the nine before it.
    std::vector<GarageCar> cars;
    for (const DataNode& v : root["vehicles"].Elements()) {
      GarageCar c;
      c.name = v["name"].String();
      c.model = v["model"].String("car");
      if (c.model.empty() || !ModelLibrary::Get().Find(c.model))
        v["model"].Fail("the name of a model in data/models");
      c.price = v["price"].Int(0);
      if (c.price < 0) v["price"].Fail("a price of 0 or more");
      // The figures the car's body and VehicleControl take: above 0, and within the range
      // the receiving field declares.
      auto tuned = [&](const char* key, const FieldInfo& field, float fallback) {
        (void)v[key].Positive(fallback);
        // Positive above is called for its check alone; the value used is the one LevelTunable
        // returns.
        return LevelTunable(v[key], field, c.name, fallback);
      };
      c.spec.mass = tuned("mass", BoundField(&Rigidbody::mass), c.spec.mass);
      c.spec.size = v["size"].Size(c.spec.size);
      // The upper limit applies to the largest side, so [2, 1.5, 101] fails because of its last
      // number.
      if (c.spec.size.x <= 0 || c.spec.size.y <= 0 || c.spec.size.z <= 0 ||
          std::max({c.spec.size.x, c.spec.size.y, c.spec.size.z}) > 100)
        v["size"].Fail("a size [x, y, z] of numbers above 0 and at most 100 m");
      c.spec.wheelBase = v["wheelBase"].Positive(c.spec.wheelBase);
      c.spec.track = v["track"].Positive(c.spec.track);
      c.spec.power = tuned("power", BoundField(&VehicleControl::carPower), c.spec.power);
      c.spec.grip = tuned("grip", BoundField(&VehicleControl::grip), c.spec.grip);
      c.spec.topSpeed = tuned("topSpeed", BoundField(&VehicleControl::limitForwardSpeed), c.spec.topSpeed);
      // The fallback 0 is the place of "rear" in this list, so reordering the words would change
      // the default.
      c.spec.driveWheels = v["drive"].OneOf({"rear", "front", "all"}, 0);
      // Brakes that stop a heavy car as short as a light one, unless the file says otherwise.
      c.spec.brakePower = tuned("brakePower", BoundField(&VehicleControl::brakePower), c.spec.mass * kBrakingPerKg);
      cars.push_back(c);
    }
    // Too few or too many cars count as bad data, like a wrong value in one entry.
    if (cars.size() != 10) root["vehicles"].Fail("10 vehicles");
    garage = std::move(cars);
  } catch (const DataError& e) {
    Debug::LogError(file + ": " + e.what() + "; using the built-in garage");
    garage = BuiltInGarage();
  }
}

void ParkingContent::LoadLevels() {
  levels.clear();
  // Runs in ascending order from 1, which puts level k at index k - 1. The levels are shared as
  // const, so a scene can copy the list of pointers without copying level data.
  for (int k = 1; k <= kLevelCount; ++k)
    levels.push_back(std::make_shared<const LevelData>(LoadLevel(LevelPath(k), Sections())));
}
