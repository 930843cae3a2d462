#pragma once
// Money lying in the streets: a car the hero drives that runs over it collects 90 to 130
// coins.
class TrafficVehicleAI;
class Collider;

void TakeTrafficMoney(TrafficVehicleAI& car, Collider& money);
