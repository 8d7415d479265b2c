import Tamro

PlayerBarAdIndicator {}
