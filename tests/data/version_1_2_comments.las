# written by a logging truck
~V
 VERS.   1.20: CWLS log ASCII Standard -VERSION 1.20
 WRAP.   NO : One line per depth step
~W
#MNEM.UNIT  VALUE   DESCRIPTION
 STRT.FT  5000.0 : START DEPTH 1
 STOP.FT  5001.0 : STOP DEPTH
 STEP.FT  0.5 : STEP, never NULL - marked
 NULL.   999.25 : NULL - VALUE
~P
 STEP.FT   99 : a parameter that is not the depth step
~C
# curves
 DEPT.FT :

   	
 GR  .GAPI : Gamma ray
~A
5000.0   45.5

5000.5	  999.25   extra words are ignored
  	 
5001.0	47.0
