# bench/peers/Ticker.gd — a node with per-frame work of the same size as the engine benchmark's.
extends Node

var x = 0.0
var v = 1.0

func _process(_delta):
	x += 0.5 * v
