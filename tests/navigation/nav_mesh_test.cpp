/*
 * Drives the navigation service through real bakes: each test builds a small level as geometry,
 * bakes it, then asks for nearest points, paths and rays, or lets agents walk for a number of
 * frames. The queries are static calls on NavMesh, yet they answer from the mesh held by the
 * service of the current runtime, so a bake has to come before them and a restart of the runtime
 * loses it. The bake counter tells a real bake from a mesh reused in memory or read from a cache
 * file. The agent tests build on the same fixture and add objects that join the mesh, steer and
 * report arrival as frames are stepped.
 */
#include "platform/navigation/nav_mesh.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/navigation/nav_mesh_agent.h"
#include "tests/support/runtime_fixture.h"

namespace {

class NavMeshTest : public RuntimeTest {
 protected:
  NavMeshService& nav() { return rt().Service<NavMeshService>(); }
  // The assertion ends only this helper when a bake fails; the calling test runs on, so its own
  // checks then fail too. Tests that expect a failure or use a cache file call the service
  // directly.
  void Bake(const NavMeshGeometry& g) {
    std::string error;
    ASSERT_TRUE(nav().Bake(g, NavMeshBuildSettings{}, &error)) << error;
  }
  // A flat 40 x 20 m yard, centred on the origin.
  static NavMeshGeometry Yard() {
    // The yard covers x -20 to 20 and z -10 to 10 at height 0. With the margin of an agent radius,
    // 0.4 m, the walkable surface ends near z 9.6, a number many tests below rely on.
    NavMeshGeometry g;
    g.AddQuad({0, 0, 0}, {40, 20});
    return g;
  }
};

// Each row asks for the nearest point to a place, limited by a distance and by a mask with one bit
// per area.
TEST_F(NavMeshTest, SamplesTheNearestPointWithinTheDistanceOnTheAreasAsked) {
  NavMeshGeometry g = Yard();
  // The pad covers x 25 to 35, so 5 m of nothing separates it from the yard, and its walkable edge
  // nearest the yard is at x 25.4.
  g.AddQuad({30, 0, 0}, {10, 10}, {}, NavMesh::Jump);  // a separate pad of another area
  Bake(g);
  struct Case {
    Vector3 from;
    float within;
    int mask;
    bool found;
    Vector3 at;
  } cases[] = {
      {{3, 1, 2}, 2, NavMesh::AllAreas, true, {3, 0, 2}},     // above the yard
      {{3, 5, 2}, 2, NavMesh::AllAreas, false, {}},           // too high for the distance
      {{3, 5, 2}, 5.5f, NavMesh::AllAreas, true, {3, 0, 2}},  // then within it
      {{0, 0, 13}, 2, NavMesh::AllAreas, false, {}},          // beyond the yard's edge
      // The edge is kept an agent radius in from the yard's rim.
      {{0, 0, 13}, 5, NavMesh::AllAreas, true, {0, 0, 9.6f}},
      {{30, 0.5f, 0}, 1, 1 << NavMesh::Walkable, false, {}},  // the pad is not Walkable
      {{30, 0.5f, 0}, 1, 1 << NavMesh::Jump, true, {30, 0, 0}},
      {{3, 0, 2}, 100, 1 << NavMesh::Jump, true, {25.4f, 0, 2}},  // far, but only the pad
  };
  for (const auto& c : cases) {
    NavMeshHit hit;
    const bool found = NavMesh::SamplePosition(c.from, hit, c.within, c.mask);
    // Fatal, because the checks after it read a position that has no meaning when the result is
    // not the one expected.
    ASSERT_EQ(found, c.found) << c.from.x << " " << c.from.y << " " << c.from.z << " in "
                              << c.within;
    EXPECT_EQ(hit.hit, c.found);
    if (!found) continue;
    // Sideways a quarter of a metre is allowed, while height must match to 2 cm.
    EXPECT_NEAR(hit.position.x, c.at.x, 0.25f);
    EXPECT_NEAR(hit.position.y, c.at.y, 0.02f);
    EXPECT_NEAR(hit.position.z, c.at.z, 0.25f);
    // The distance is measured in all three dimensions from the point asked about: from z 13 to
    // the edge at 9.6 it is 3.4, which is why a limit of 2 finds nothing and 5 does.
    EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, c.from), 1e-3f);
    EXPECT_LE(hit.distance, c.within);
    EXPECT_GT(hit.normal.y, 0.99f);
  }
  NavMeshHit hit;
  // With all areas allowed, the hit's mask tells which one was found, as a bit and not as the
  // area's index.
  ASSERT_TRUE(NavMesh::SamplePosition({30, 1, 0}, hit, 2, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << NavMesh::Jump);
}

TEST_F(NavMeshTest, PathGoesAroundAWallAndStopsShortOfAnIsland) {
  NavMeshGeometry g = Yard();
  // The wall fills x -0.5 to 0.5 and reaches the yard's rim at z -10, so there is no way past it
  // on that side.
  g.AddBox({0, 1.5f, -3}, {1, 3, 14});  // a wall from z -10 to 4: the way round is at +z
  g.AddQuad({0, 0, 40}, {6, 6});        // an island no path reaches
  Bake(g);

  NavMeshPath path;
  // The call returns true for a partial path as well, so the status has to be checked separately.
  ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, -5}, {10, 0, -5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // A straight path would have just its two ends; a third corner proves there is a turn.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -10, 0.1f);
  EXPECT_NEAR(path.corners.back().x, 10, 0.1f);
  // Every leg that crosses the wall's line does so past its end, an agent radius clear.
  for (size_t i = 1; i < path.corners.size(); ++i) {
    Vector3 a = path.corners[i - 1], b = path.corners[i];
    // Skips a leg whose ends lie on the same side of both wall faces. A leg from x -10 to -0.9 is
    // skipped; one from -0.9 to 0.9 is checked.
    if ((a.x < -0.5f) == (b.x < -0.5f) && (a.x > 0.5f) == (b.x > 0.5f)) continue;
    EXPECT_GT(std::min(a.z, b.z), 4.3f) << "leg " << i;
  }
  // The shortest way goes from (-10, -5) to about (0, 4.4) and down again: twice 13.7 m, or 27.4
  // m, against 20 m straight through the wall.
  EXPECT_GT(path.length(), 2 * std::hypot(10.0f, 9.4f) - 0.5f);

  // The island starts at z 37, so the path can only lead to the yard's near edge and must end
  // before z 10.
  ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, -5}, {0, 0, 40}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_LT(path.corners.back().z, 10);

  NavMeshHit hit;
  // A ray along the mesh returns true when something blocks it. The second one runs at z 7, past
  // the wall's end at 4, and gets through.
  EXPECT_TRUE(NavMesh::Raycast({-10, 0, -5}, {10, 0, -5}, hit, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, -0.9f, 0.3f);  // the wall, less an agent radius
  EXPECT_FALSE(NavMesh::Raycast({-10, 0, 7}, {10, 0, 7}, hit, NavMesh::AllAreas));
}

TEST_F(NavMeshTest, PathsWeighAreaCostsAndKeepToTheAreasAsked) {
  NavMeshGeometry g = Yard();
  // The strip covers x -1 to 1 and z -10 to 6 at the yard's own height, and turns that part of the
  // ground into another area.
  g.AddQuad({0, 0, -2}, {2, 16}, {}, NavMesh::Jump);  // a strip across, open past z 6
  Bake(g);
  // The largest z of any corner: near -5 for a path straight across, about 6 for one that goes
  // round the strip.
  auto widest = [](const NavMeshPath& p) {
    float z = -100;
    for (Vector3 c : p.corners) z = std::max(z, c.z);
    return z;
  };
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, -5}, {10, 0, -5}, NavMesh::AllAreas, path));
  // Straight over costs 18 m of plain ground plus 2 m at cost 2, so 22. Round the end at z 6 is
  // about 30 m, which is dearer.
  EXPECT_LT(widest(path), -4.0f);  // straight over: the strip costs only twice its width
  EXPECT_FLOAT_EQ(NavMesh::GetAreaCost(NavMesh::Jump), 2);

  // Now the straight way costs 18 + 2 * 50 = 118, and the detour of about 30 wins.
  NavMesh::SetAreaCost(NavMesh::Jump, 50);
  ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, -5}, {10, 0, -5}, NavMesh::AllAreas, path));
  EXPECT_GT(widest(path), 5.9f);  // round its end instead
  // The cost goes back to 2 so that the next detour can come only from the mask, which leaves the
  // strip out altogether.
  NavMesh::SetAreaCost(NavMesh::Jump, 2);
  ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, -5}, {10, 0, -5}, 1 << NavMesh::Walkable, path));
  EXPECT_GT(widest(path), 5.9f);
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

TEST_F(NavMeshTest, BuildingsBlockAndTheGroundInsideThemIsNoSurface) {
  NavMeshGeometry g = Yard();
  // The block covers -4 to 4 in x and z and is 10 m high, so the surface around it starts about
  // 4.4 m from the centre.
  g.AddBox({0, 5, 0}, {8, 10, 8});  // a block of flats on the yard
  Bake(g);
  NavMeshHit hit;
  // Inside the walls, at ground level, the nearest surface is outside.
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0.5f, 0}, hit, 8, NavMesh::AllAreas));
  // The nearest point may lie on whichever side of the block, so the larger of the two offsets is
  // compared. The roof is 9.5 m above the point asked about, out of the search distance of 8.
  EXPECT_GT(std::max(std::fabs(hit.position.x), std::fabs(hit.position.z)), 4.2f);
  // The roof is a surface of its own.
  ASSERT_TRUE(NavMesh::SamplePosition({0, 10.5f, 0}, hit, 1, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 10, 0.02f);
}

TEST_F(NavMeshTest, BadGeometryOrSettingsFailWithAReasonAndLeaveNoMesh) {
  // A good mesh is in place first, so the first failing bake also shows that a failure drops the
  // old mesh and does not leave it in use.
  Bake(Yard());
  struct Case {
    const char* what;
    NavMeshGeometry geometry;
    NavMeshBuildSettings settings;
    const char* says;
  };
  NavMeshGeometry badIndex = Yard();
  // Three indices make one whole extra triangle, so the fault found is the vertex number 99 and
  // not a count that doesn't divide by three.
  badIndex.triangles.push_back(0);
  badIndex.triangles.push_back(1);
  badIndex.triangles.push_back(99);
  NavMeshGeometry notFinite = Yard();
  notFinite.vertices[0].y = NAN;
  NavMeshGeometry badSolid = Yard();
  badSolid.solids.push_back({{0, 0, 0}, {1, INFINITY, 1}, {}});
  NavMeshGeometry badArea = Yard();
  badArea.areas = {0, 40};
  NavMeshGeometry steep;
  // All three points have z 0, so the triangle stands upright like a wall and offers no ground.
  steep.AddTriangles({{0, 0, 0}, {0, 10, 0}, {10, 0, 0}}, {0, 1, 2});
  NavMeshBuildSettings zeroCell;
  zeroCell.cellSize = 0;
  // Small tiles of tiny cells over a square 20 km wide would need far too many tiles; the bake
  // must refuse this and not try it.
  NavMeshBuildSettings hugeLevelTiles;
  hugeLevelTiles.tileSize = 16;
  hugeLevelTiles.cellSize = 0.01f;
  NavMeshGeometry wide;
  wide.AddQuad({0, 0, 0}, {20000, 20000});
  Case cases[] = {
      {"empty", NavMeshGeometry{}, {}, "no level geometry"},
      {"index", badIndex, {}, "uses vertex 99 of 4"},
      {"nan", notFinite, {}, "not a finite point"},
      {"area", badArea, {}, "has area 40"},
      {"solid", badSolid, {}, "solid box 0 is not finite"},
      {"steep", steep, {}, "no surface an agent can stand on"},
      {"cell", Yard(), zeroCell, "cellSize 0 is out of range"},
      {"tiles", wide, hugeLevelTiles, "raise tileSize or cellSize"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(nav().Bake(c.geometry, c.settings, &error)) << c.what;
    // Only a part of the message is compared, so its wording around that part may change.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(nav().hasMesh()) << c.what;
  }
  // Without a string to receive the reason, it goes to the log instead.
  EXPECT_FALSE(nav().Bake(NavMeshGeometry{}, {}));  // nobody asked why: the log says
  EXPECT_TRUE(LogContains("navigation mesh bake: no level geometry"));
  NavMeshHit hit;
  NavMeshPath path;
  // Queries without a mesh fail quietly, and the path's status is set to invalid, not left at an
  // earlier value.
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, NavMesh::AllAreas));
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshTest, TheSameLevelBakesOnceAndTheMeshGoesWithItsScene) {
  // Both loads build the yard anew, so the reuse checked below depends on equal content and not on
  // the same geometry object.
  rt().LoadSceneWith("City", 5, [&](Runtime&) { Bake(Yard()); });
  EXPECT_TRUE(nav().hasMesh());
  EXPECT_GT(nav().polygonCount(), 0);
  EXPECT_FALSE(NavMesh::CalculateTriangulation().indices.empty());
  rt().LoadSceneWith("City", 5, [&](Runtime&) { Bake(Yard()); });
  EXPECT_EQ(nav().bakeCount(), 1);  // reloaded: the last bake is reused
  EXPECT_TRUE(nav().hasMesh());

  const uint64_t version = nav().meshVersion();
  // This scene bakes nothing, so nothing claims the old mesh and it goes. The frame stepped next
  // gives the service the time to drop it.
  rt().LoadSceneWith("Menu", 2, [](Runtime&) {});
  StepFrames(1);
  EXPECT_NE(nav().meshVersion(), version);  // dropped by the frame's end
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5, NavMesh::AllAreas));
  EXPECT_FALSE(nav().hasMesh());
  EXPECT_TRUE(NavMesh::CalculateTriangulation().indices.empty());
}

TEST_F(NavMeshTest, ACacheFileBesideTheLevelSkipsTheBakeAndADamagedOneIsBakedAgain) {
  const std::string file = ::testing::TempDir() + "nav_cache_test.navmesh";
  // A file left by an earlier run would be read back and make the first count 0 instead of 1.
  std::filesystem::remove(file);
  NavMeshBuildSettings settings;
  settings.cacheFile = file;
  NavMeshGeometry yard = Yard();
  yard.AddBox({0, 1.5f, -3}, {1, 3, 14});
  // Bakes with the settings as they stand at the call, since they are captured by reference, and
  // returns the bakes made since the runtime started. The path needs a turn round the wall, so a
  // mesh read back wrongly would show.
  auto bakeAndCount = [&](const NavMeshGeometry& g) {
    std::string error;
    EXPECT_TRUE(nav().Bake(g, settings, &error)) << error;
    NavMeshPath path;  // the mesh works, whichever way it came
    EXPECT_TRUE(NavMesh::CalculatePath({-10, 0, -5}, {10, 0, -5}, NavMesh::AllAreas, path));
    EXPECT_GT(path.corners.size(), 2u);
    return nav().bakeCount();
  };
  EXPECT_EQ(bakeAndCount(yard), 1);
  ASSERT_TRUE(std::filesystem::exists(file));
  // A restart empties the memory and sets the counter back to 0, so from here only the file can
  // spare a bake.
  RestartRuntime();
  EXPECT_EQ(bakeAndCount(yard), 0);  // read back
  EXPECT_FALSE(LogContains("navigation mesh cache"));

  {  // a flipped byte half-way through
    // Opened for reading and writing together, so the file is not emptied and keeps its length;
    // only its content changes.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2));
    char c = 0;
    f.read(&c, 1);
    // Reading moved the position on by one byte, and a stream needs a seek between a read and a
    // write.
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2));
    // The exclusive or flips one bit, so the byte differs whatever it held before.
    c = static_cast<char>(c ^ 0x40);
    f.write(&c, 1);
  }
  RestartRuntime();
  EXPECT_EQ(bakeAndCount(yard), 1);
  EXPECT_TRUE(LogContains("navigation mesh cache " + file + " is damaged (checksum); baking"));
  RestartRuntime();
  EXPECT_EQ(bakeAndCount(yard), 0);  // the fresh bake was written

  NavMeshGeometry moved = yard;
  // The file is intact this time but belongs to other geometry: the wall has moved half a metre,
  // and the old mesh would be wrong.
  moved.solids.back().center.x = 0.5f;  // the level changed
  RestartRuntime();
  EXPECT_EQ(bakeAndCount(moved), 1);
  EXPECT_TRUE(LogContains("was baked from other level geometry or settings"));

  // The folder does not exist, so the cache can't be written. That costs only a log line; the bake
  // itself still succeeds.
  settings.cacheFile = ::testing::TempDir() + "no such folder/level.navmesh";
  RestartRuntime();
  EXPECT_EQ(bakeAndCount(yard), 1);
  EXPECT_TRUE(LogContains("navigation mesh cache: cannot write"));
  std::filesystem::remove(file);
}

// Two yards far apart leave tiles between them with nothing to walk on; they read back too.
TEST_F(NavMeshTest, ACacheWithEmptyTilesReadsBack) {
  const std::string file = ::testing::TempDir() + "nav_cache_empty_tiles.navmesh";
  std::filesystem::remove(file);
  NavMeshBuildSettings settings;
  settings.cacheFile = file;
  NavMeshGeometry g = Yard();
  // The second yard covers 140 to 160 in x and z, more than 100 m from the first.
  g.AddQuad({150, 0, 150}, {20, 20});
  std::string error;
  ASSERT_TRUE(nav().Bake(g, settings, &error)) << error;
  RestartRuntime();
  // The same call as before the restart, now answered from the file, as the count of 0 shows.
  ASSERT_TRUE(nav().Bake(g, settings, &error)) << error;
  EXPECT_EQ(nav().bakeCount(), 0);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({150, 0, 150}, hit, 1, NavMesh::AllAreas));
  std::filesystem::remove(file);
}

// A FIFO would block a plain read for ever; neither it nor a folder in the cache's place is
// read or replaced: the level bakes and says why.
TEST_F(NavMeshTest, ACacheThatIsNotARegularFileIsLeftAloneAndTheLevelBakes) {
  NavMeshGeometry yard = Yard();
  NavMeshBuildSettings settings;
  // What to put in the cache's place, and the file type that must still be there after the bake.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::filesystem::file_type kind;
  };
  const Case cases[] = {
      {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       std::filesystem::file_type::fifo},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); },
       std::filesystem::file_type::directory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.cacheFile = ::testing::TempDir() + "nav_cache_" + c.name + ".navmesh";
    // Clears what an earlier run left, whole folders included; making the FIFO fails when the name
    // is taken.
    std::filesystem::remove_all(settings.cacheFile);
    c.make(settings.cacheFile);
    RestartRuntime();
    std::string error;
    EXPECT_TRUE(nav().Bake(yard, settings, &error)) << error;
    EXPECT_EQ(nav().bakeCount(), 1);
    // Two messages are expected, one for refusing to read the cache and one for refusing to write
    // over it.
    EXPECT_TRUE(LogContains("navigation mesh cache " + settings.cacheFile +
                            " is refused: not a regular file; baking the level again"));
    EXPECT_TRUE(LogContains(settings.cacheFile + " is not a regular file; left as it is"));
    EXPECT_EQ(std::filesystem::symlink_status(settings.cacheFile).type(), c.kind);
    // No half-finished temporary file may stay beside the refused cache either.
    EXPECT_FALSE(std::filesystem::exists(settings.cacheFile + ".tmp"));
    std::filesystem::remove_all(settings.cacheFile);
  }
}

// ---------------------------------------------------------------- agents

class NavAgentTest : public NavMeshTest {
 protected:
  // The position is set before the component is added, so the agent looks for the mesh at that
  // place and not where the object was created.
  NavMeshAgent& Agent(const std::string& name, Vector3 at) {
    GameObject& o = MakeObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<NavMeshAgent>();
  }
};

TEST_F(NavAgentTest, TwoFilesPassThroughEachOtherWithoutOverlappingAndAllArrive) {
  NavMeshGeometry g;
  g.AddQuad({0, 0, 0}, {30, 6});  // a 6 m wide street
  Bake(g);
  std::vector<NavMeshAgent*> agents;
  std::vector<Vector3> goals;
  int arrivals = 0;
  for (int i = 0; i < 5; ++i) {
    // Five rows 1 m apart, z -2 to 2, with a walker at each end of each row.
    const float z = -2.0f + static_cast<float>(i);
    for (float side : {-1.0f, 1.0f}) {
      NavMeshAgent& a = Agent("Walker", {side * 10, 0, z});
      a.radius = 0.4f;
      a.stoppingDistance = 0.2f;
      a.onArrived = [&](NavMeshAgent&) { ++arrivals; };
      agents.push_back(&a);
      // The goal is the start mirrored through the origin: from (-10, -2) to (10, 2). The two
      // files therefore meet and cross in the middle.
      goals.push_back({-side * 10, 0, -z});
    }
  }
  for (size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(goals[i]));
  float closest = 1e9f;
  // Ends as soon as all have arrived, or after 1200 frames, 20 seconds, so that a jam fails the
  // test and doesn't hang it.
  for (int frame = 0; frame < 60 * 20 && arrivals < static_cast<int>(agents.size()); ++frame) {
    StepFrames(1);
    // Compares every pair once in each frame, 45 pairs for ten agents, and keeps the smallest
    // distance between centres.
    for (size_t i = 0; i < agents.size(); ++i)
      for (size_t j = i + 1; j < agents.size(); ++j)
        closest = std::min(closest, Vector3::Distance(agents[i]->transform().position(),
                                                      agents[j]->transform().position()));
  }
  EXPECT_EQ(arrivals, static_cast<int>(agents.size()));
  // Detour keeps agents apart by steering, not by contact: a small give is allowed.
  EXPECT_GT(closest, 0.9f * 2 * 0.4f);
  for (size_t i = 0; i < agents.size(); ++i) {
    EXPECT_TRUE(agents[i]->hasArrived());
    EXPECT_LT(Vector3::Distance(agents[i]->transform().position(), goals[i]), 1.0f) << i;
    EXPECT_LE(agents[i]->remainingDistance(), 1.0f);
  }
  // One more second at the goal, in which a callback fired in each frame would push the count past
  // ten.
  StepSeconds(1);
  EXPECT_EQ(arrivals, static_cast<int>(agents.size()));  // once each
}

TEST_F(NavAgentTest, WalksAroundTheWallToASnappedDestinationOnGameTime) {
  NavMeshGeometry g = Yard();
  g.AddBox({0, 1.5f, -3}, {1, 3, 14});
  Bake(g);
  NavMeshAgent& a = Agent("Pedestrian", {-10, 0.3f, -5});
  a.speed = 4;
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_NEAR(a.transform().position().y, 0, 0.02f);  // stood on the ground
  // Off the yard, past its far corner: the nearest mesh point is the destination.
  ASSERT_TRUE(a.SetDestination({10, 0, -30}));
  EXPECT_NEAR(a.destination().z, -9.6f, 0.3f);
  // The path is not ready at once; after two frames it must be there and no longer pending.
  StepFrames(2);
  EXPECT_TRUE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathComplete);
  // The straight line is about 20.5 m and the way round the wall about 31, so more than 25 shows
  // that the distance is measured along the path.
  const float left = a.remainingDistance();
  EXPECT_GT(left, 25);

  // With game time stopped a whole second of frames must not move it at all, hence the exact
  // comparison.
  rt().SetTimeScale(0);
  const Vector3 frozen = a.transform().position();
  StepSeconds(1);
  EXPECT_EQ(a.transform().position(), frozen);
  rt().SetTimeScale(1);

  float maxZ = -100;
  for (int i = 0; i < 60 * 15 && !a.hasArrived(); ++i) {
    StepFrames(1);
    const Vector3 p = a.transform().position();
    // Only positions within the wall's thickness count, so this gives the z at which it crossed
    // the wall's line.
    if (std::fabs(p.x) < 0.5f) maxZ = std::max(maxZ, p.z);
    if (i == 90) {  // under way: it faces where it walks
      // Height is left out of the velocity, so only the heading is compared; 0.95 allows about 18
      // degrees between facing and walking.
      const Vector3 v = a.velocity();
      EXPECT_GT(Vector3::Dot(a.transform().forward(), Vector3{v.x, 0, v.z}.normalized()), 0.95f);
    }
  }
  ASSERT_TRUE(a.hasArrived());
  EXPECT_GT(maxZ, 4.3f);  // it crossed the wall's line past its end
  EXPECT_LT(Vector3::Distance(a.transform().position(), a.destination()), 0.2f);
  StepSeconds(1);
  EXPECT_LT(a.velocity().magnitude(), 0.05f);
}

TEST_F(NavAgentTest, WithoutAMeshAgentsStandStillAndSetOutOnceOneIsBaked) {
  NavMeshAgent& a = Agent("Pedestrian", {0, 0, 0});
  EXPECT_FALSE(a.isOnNavMesh());
  // The call reports failure, but the destination is kept: the agent walks there after the bake
  // below without being asked again.
  EXPECT_FALSE(a.SetDestination({5, 0, 0}));
  EXPECT_TRUE(LogContains("\"SetDestination\" can only be called on an active agent"));
  StepSeconds(1);
  EXPECT_EQ(a.transform().position(), Vector3::zero());
  // Infinity stands for an unknown distance, so code that waits for a small value doesn't take it
  // for an arrival.
  EXPECT_EQ(a.remainingDistance(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(a.velocity(), Vector3::zero());

  Bake(Yard());
  // The bake itself puts waiting agents on the mesh; no frame has to pass first.
  EXPECT_TRUE(a.isOnNavMesh());
  StepSeconds(4);
  EXPECT_TRUE(a.hasArrived());
  EXPECT_NEAR(a.transform().position().x, 5, 0.2f);
}

TEST_F(NavAgentTest, AnAgentOffTheMeshSaysSoOnceAndJoinsWhenPutOnIt) {
  Bake(Yard());
  // This is 40 m beyond the yard's edge. The agent tries again in later frames, but the message
  // must appear once, not three times.
  NavMeshAgent& lost = Agent("Lost", {0, 0, 50});
  StepFrames(3);
  EXPECT_FALSE(lost.isOnNavMesh());
  EXPECT_EQ(LogCount("not close enough to the NavMesh"), 1);
  lost.transform().SetPosition({2, 0, 2});
  StepFrames(1);
  EXPECT_TRUE(lost.isOnNavMesh());
  EXPECT_TRUE(lost.SetDestination({8, 0, 2}));
}

TEST_F(NavAgentTest, PlacedOrWarpedAgentsWalkOnFromThereAndStoppedOnesBrake) {
  Bake(Yard());
  NavMeshAgent& a = Agent("Pedestrian", {-15, 0, 0});
  ASSERT_TRUE(a.SetDestination({15, 0, 0}));
  StepSeconds(1);
  a.transform().SetPosition({0, 0, 5});  // a script places it elsewhere
  // The agent has to take over the place the script gave it; if it kept its own position, it would
  // be pulled back to z 0.
  StepFrames(2);
  EXPECT_NEAR(a.transform().position().z, 5, 0.3f);
  EXPECT_FALSE(a.Warp({5, 0, -50}));  // nowhere near the mesh: it stays
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.Warp({5, 0, -5}));
  EXPECT_NEAR(a.transform().position().x, 5, 0.01f);
  // A warp moves the agent but keeps its destination, so it still has a path or is about to get
  // one.
  EXPECT_TRUE(a.hasPath() || a.pathPending());

  a.isStopped = true;
  // Two seconds to brake and come to rest; only after that is the position compared over a further
  // second.
  StepSeconds(2);
  const Vector3 stopped = a.transform().position();
  StepSeconds(1);
  EXPECT_LT(Vector3::Distance(a.transform().position(), stopped), 0.01f);
  // Standing still is not arriving, and clearing the flag is enough to make it walk on to the old
  // destination.
  EXPECT_FALSE(a.hasArrived());
  a.isStopped = false;
  StepSeconds(5);
  EXPECT_TRUE(a.hasArrived());
  EXPECT_NEAR(a.transform().position().x, 15 - 0.4f, 0.5f);  // the yard's edge, less a radius
}

TEST_F(NavAgentTest, AnUnreachableDestinationEndsWhereThePathDoes) {
  NavMeshGeometry g = Yard();
  g.AddQuad({0, 0, 40}, {6, 6});  // an island
  Bake(g);
  NavMeshAgent& a = Agent("Pedestrian", {0, 0, -5});
  // Accepted although no path leads there; the agent takes the partial path and counts as arrived
  // at its end.
  ASSERT_TRUE(a.SetDestination({0, 0, 40}));
  StepSeconds(8);
  EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathPartial);
  EXPECT_TRUE(a.hasArrived());
  // The yard's edge nearest the island (the agent is a little wider than the mesh's margin).
  EXPECT_NEAR(a.transform().position().z, 9.6f, 0.5f);
}

// Pushes its object sideways a little every frame for its first two seconds, as a passing
// crowd would.
struct Pusher : Behaviour {
  // Two seconds at 60 frames a second; at 1 cm a frame that is a push of 1.2 m in all.
  int frames = 120;
  void Update() override {
    if (frames-- <= 0) return;
    Transform& t = transform();
    t.SetPosition(t.position() + Vector3{0, 0, 0.01f});
  }
};

TEST_F(NavAgentTest, PushedAgentsKeepTheirSpeedAndPath) {
  Bake(Yard());
  NavMeshAgent& a = Agent("Pedestrian", {-15, 0, -5});
  a.gameObject().AddComponent<Pusher>();
  ASSERT_TRUE(a.SetDestination({15, 0, -5}));
  // Measured just as the pushing ends. Unopposed, the push would take z from -5 to -3.8; the check
  // below asks for at least half a metre, as the agent may steer back.
  StepSeconds(2);
  EXPECT_GT(a.velocity().magnitude(), 3.0f);     // up to speed, not warped to a stop each frame
  EXPECT_GT(a.transform().position().z, -4.5f);  // and pushed
  EXPECT_TRUE(a.hasPath());
  StepSeconds(8);
  EXPECT_TRUE(a.hasArrived());
}

TEST_F(NavAgentTest, SceneChangesAndDestroysDropAgentsCleanly) {
  // Both point into objects the scene owns; the walker's must not be used once its object is
  // destroyed below.
  NavMeshAgent *first = nullptr, *walker = nullptr;
  rt().LoadSceneWith("City", 5, [&](Runtime&) {
    Bake(Yard());
    // Ten columns and seven rows, 2 m apart: the first stands at (-9, -7) and the last at (9, 5).
    // Being opposite corners, both can walk outwards without the others in their way.
    for (int i = 0; i < 70; ++i) {  // past the crowd's first capacity
      NavMeshAgent& a = Agent("Pedestrian", {static_cast<float>(i % 10) * 2 - 9, 0,
                                             static_cast<float>(i / 10) * 2 - 7});
      if (!first) first = &a;
      walker = &a;
    }
  });
  EXPECT_EQ(nav().agentCount(), 70);
  // The first, moved to the grown crowd, walks as well as the last.
  ASSERT_TRUE(first->SetDestination({-18, 0, -9}));
  ASSERT_TRUE(walker->SetDestination({18, 0, 9}));
  StepSeconds(1);
  EXPECT_LT(first->transform().position().x, -10);
  EXPECT_GT(walker->transform().position().x, 10);
  rt().Destroy(&walker->gameObject());
  // The destroyed agent must have left the crowd after these frames, and its 69 neighbours must
  // stay.
  StepFrames(2);
  EXPECT_EQ(nav().agentCount(), 69);

  GameObject& keeper = MakeObject("Keeper");
  // This object outlives the scene change, while the agents of the City scene go with it.
  rt().DontDestroyOnLoad(keeper);
  NavMeshAgent& kept = keeper.AddComponent<NavMeshAgent>();
  EXPECT_TRUE(kept.isOnNavMesh());
  rt().LoadSceneWith("Menu", 2, [](Runtime&) {});
  StepFrames(2);
  // The surviving agent is still counted, but with no mesh in the new scene it is off it and its
  // path is gone.
  EXPECT_EQ(nav().agentCount(), 1);
  EXPECT_FALSE(kept.isOnNavMesh());
  EXPECT_FALSE(kept.hasPath());
}

}  // namespace
