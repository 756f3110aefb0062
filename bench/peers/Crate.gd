# bench/peers/Crate.gd — the small scene instantiated 200 times: a static body with a box shape and
# three meshes under it, the same tree as the engine's village/pine template.
extends Reference

static func build():
	var root = StaticBody.new()
	root.name = "Pine"
	var shape = CollisionShape.new()
	shape.name = "Shape"
	var box = BoxShape.new()
	box.extents = Vector3(0.4, 2, 0.4)
	shape.shape = box
	shape.translation = Vector3(0, 2, 0)
	root.add_child(shape)
	shape.owner = root
	var parts = [["Trunk", CylinderMesh.new(), Vector3(0, 1, 0)], ["Lower", CylinderMesh.new(), Vector3(0, 3, 0)],
			["Upper", CylinderMesh.new(), Vector3(0, 5, 0)]]
	for p in parts:
		var mesh = MeshInstance.new()
		mesh.name = p[0]
		mesh.mesh = p[1]
		mesh.translation = p[2]
		root.add_child(mesh)
		mesh.owner = root
	var packed = PackedScene.new()
	packed.pack(root)
	root.free()
	return packed
