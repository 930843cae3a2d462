#pragma once
// On the hero's rig: fills the streets around him. Every frame, after a pause, it makes a
// person on the nav mesh near him and a car on a road node 70 to 100 units away that the
// camera cannot see, within the limits of AIContoller; DespawnWhenFar takes them away again.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"

class Collider;
class TrafficNode;

class CreateAI : public Behaviour {
 public:
  static inline RunStatic<Ref<CreateAI>> mee{"CreateAI.mee"};

  // Scene data.
  bool createVehicles = true;
  bool createHumans = true;
  float InstantiateTime = 2;  // seconds between tries
  int nodeMask = Physics::AllLayers;
  float offsetDistance = 25;  // no car is made this close to another
  Ref<GameObject> Human_Holder;
  Ref<GameObject> vehicle_holder;

  // Working state.
  float vehicleTimer = 0;
  float humanTimer = 0;
  Ref<GameObject> CurrentNode;
  Ref<GameObject> AiVehicleCreated;
  PrefabRef AIVehicle;
  Ref<GameObject> Humann;
  int numm = 0;
  int randomWay = 0;
  float Dist = 0;
  RaycastHit hit;

  static void Bind(MethodTable<CreateAI>& m);
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  void InstantiateVehicle(Collider& node);
  void CeateAIHuman(const PrefabRef& human);
  // For mission scripts: an enemy car that is never taken away.
  void CreateEnemyVehicles(TrafficNode& node);
  void CreateEnemyVehicles_OnSide(Transform& place);
  // The same by object name, for scripts.
  void CreateEnemyVehiclesAt(std::string nodeName);
  void CreateEnemyVehiclesOnSideOf(std::string objectName);

 private:
  // Puts a new car on the node's lane (the spawner's half of the traffic rules).
  void PlaceOnRoad(GameObject& car, TrafficNode& node);
  void WalkNearestPath(GameObject& person);
  std::vector<Collider*> found_;  // reused by the node search
};
